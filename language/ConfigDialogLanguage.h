#pragma once
// The texts of the settings dialog in German and English: every caption and hint, and the two
// messages of clearing the store. Fixed data of the program; an ampersand marks the letter of a
// caption's keyboard shortcut.

#include "language/DualListDialogLanguage.h"
#include "language/PlatformText.h"

#include <array>
#include <string_view>

namespace valtura {

struct TConfigDialogLanguage {
  TVCLStringResource ConfigDialog; // the window's title
  TVCLStringResource OKButton;
  TVCLStringResource CancelButton;
  TVCLStringResource CommitButton;
  TVCLStringResource ClearRegistryButton;
  TVCLStringResource ViewGroupBox;
  TVCLStringResource TileRadioButton;
  TVCLStringResource CenterRadioButton;
  TVCLStringResource ZoomCheckBox;
  // The list of how the picture is scaled (stretched, fit, fill), and its three entries.
  TVCLStringResource ZoomComboBox;
  std::array<std::string_view, 3> ZoomStyleItems;
  TVCLStringResource IconSizeGroupBox;
  TVCLStringResource IconSizeXLabel;
  TVCLStringResource IconSizeXComboBox;
  TVCLStringResource IconSizeYLabel;
  TVCLStringResource IconSizeYComboBox;
  TVCLStringResource StartUpLinkCheckBox;
  TVCLStringResource DirectoriesGroupBox;
  TVCLStringResource WinDirCheckBox;
  TVCLStringResource AllFormatsCheckBox;
  TVCLStringResource DirListBox;
  TVCLStringResource AddDirButton;
  TVCLStringResource DeleteDirButton;
  // Asked before the store is cleared; its two sentences are separated by CR LF.
  std::string_view ConfirmClearing;
  // Shown when a key could not be deleted.
  std::string_view DeleteFailed;
  // Shown when Add... is given a folder whose name holds a line break; the name follows.
  std::string_view LineBreakInFolder;
  // Shown when the program's path cannot be written as a start-up entry; the path follows.
  std::string_view StartUpPathSplits;
  // The change timer: the label before the spin box, the unit the spin box shows after its
  // number (Caption) with the box's hint, and what it shows for 0.
  TVCLStringResource ChangeEveryLabel;
  TVCLStringResource ChangeEverySpinBox;
  std::string_view ChangeEveryOff;
  // Each screen gets a picture of its own at each change.
  TVCLStringResource EachScreenCheckBox;
};

inline constexpr TConfigDialogLanguage GermanConfigDialog{
    {"Einstellungen", ""},
    {"OK", ""},
    {"Abbrechen", ""},
    {"Ü&bernehmen", ""},
    ForPlatform({"&Registry löschen", "Alle Daten des Programms aus der System-Registrierung entfernen"},
                {"&Alles löschen", "Alle gespeicherten Daten des Programms entfernen"}),
    {"Anzeige", ""},
    {"Hintergrund als &Fläche (kacheln)", "Bilder, die kleiner als der Bildschirm sind, werden mehrfach dargestellt"},
    {"Hintergrund einmal in der &Mitte", "Das Bild wird nur einmal in der Bildschirmmitte dargestellt"},
    ForPlatform({"Hintergrund auf &Bildschirm vergrößern (Plus!)", "Kleinere Bilder werden auf Bildschirmgröße gezoomt (mit MS Plus!)"},
                {"Hintergrund auf &Bildschirm vergrößern", "Kleinere Bilder werden auf Bildschirmgröße gezoomt"}),
    {"", "Wie das Bild auf Bildschirmgröße gebracht wird"},
    {"Strecken", "Einpassen", "Füllen"},
    {"&Thumbnailgröße", ""},
    {"&X", ""},
    {"", "Breite der Bilder in der Voransicht"},
    {"&Y", ""},
    {"", "Höhe der Bilder in der Voransicht"},
    ForPlatform({"Hintergrund bei jedem Start von Windows wechseln", "Programm beim Windowsstart ausführen"},
                {"Hintergrund bei jeder Anmeldung wechseln", "Programm bei jeder Anmeldung ausführen"}),
    {"&Verzeichnisse mit Bildern", ""},
    ForPlatform({"&Windows-Verzeichnis", "Bilder im Windows-Ordner suchen"},
                {"&Systemordner der Hintergrundbilder", "Bilder im Hintergrundbild-Ordner des Systems suchen"}),
    {"Auch &PNG-, JPEG-, WebP-, JPEG-XL- und SVG-Bilder", "Neben Bitmaps auch Bilder dieser Formate suchen und zeigen"},
    {"", "Weitere Ordner, in denen nach Bildern gesucht wird"},
    {"&Hinzufügen...", "Weiteres Verzeichnis aufnehmen"},
    {"&Löschen", "Gewähltes Verzeichnis entfernen"},
    ForPlatformText("Sie sind im Begriff, alle Einstellungen (einschließlich der Bilderfolge) aus der System-Registrierung zu "
                "entfernen. Wenn Sie wollen, daß diese dauerhaft entfernt bleiben, müssen Sie das Programm-Fenster mit "
                "\"Abbrechen\" schließen!\r\nWollen Sie die Einstellungen löschen?",
                "Sie sind im Begriff, alle gespeicherten Einstellungen (einschließlich der Bilderfolge) zu "
                "entfernen. Wenn Sie wollen, daß diese dauerhaft entfernt bleiben, müssen Sie das Programm-Fenster mit "
                "\"Abbrechen\" schließen!\r\nWollen Sie die Einstellungen löschen?"),
    ForPlatformText("Der Registrierungseintrag konnte nicht gelöscht werden!", "Die Einstellungen konnten nicht gelöscht werden!"),
    "Dieser Ordner kann nicht aufgenommen werden, weil sein Name einen Zeilenumbruch enthält:",
    "Der Autostart-Eintrag wurde nicht geschrieben: Der Pfad des Programms enthält ein Anführungszeichen (\"), "
    "an dem der Befehl bei der Anmeldung anders getrennt würde. Verschieben Sie das Programm in einen Ordner "
    "ohne Anführungszeichen:",
    {"Hintergrund &wechseln alle", ""},
    {" Minuten", "Während Sie angemeldet bleiben, wechselt der Hintergrund nach so vielen Minuten"},
    "nur bei der Anmeldung",
    {"&Jeder Bildschirm ein eigenes Bild", "Jeder Bildschirm zeigt bei jedem Wechsel ein eigenes Bild der Bilderfolge"},
};

inline constexpr TConfigDialogLanguage EnglishConfigDialog{
    {"Settings", ""},
    {"OK", ""},
    {"Cancel", ""},
    {"&Commit", ""},
    ForPlatform({"Clear &registry", "Remove all entries from the system registry"},
                {"Clea&r all settings", "Remove everything the program has stored"}),
    {"Display properties", ""},
    {"Background as wallpaper (&tile)", "Small pictures will be shown many times"},
    {"Background once in the &middle", "The picture will be shown one time in the center of the screen"},
    ForPlatform({"&Zoom picture to screen size (Plus!)", "Small pictures will be expanded to fit the screen (MS Plus!)"},
                {"&Zoom picture to screen size", "Small pictures will be expanded to fit the screen"}),
    {"", "How the picture is brought to the screen's size"},
    {"Stretch", "Fit", "Fill"},
    {"Thumbnail &size", ""},
    {"&X", ""},
    {"", "Width of the pictures in the selection list"},
    {"&Y", ""},
    {"", "Height of the pictures in the selection list"},
    ForPlatform({"Change background with every start of Windows", "Runs program at Windows startup"},
                {"Change background with every log-on", "Runs program at every log-on"}),
    {"&Directories with images", ""},
    ForPlatform({"&Windows directory", "Search Windows folder for pictures"},
                {"System's &wallpaper folder", "Search the system's wallpaper folder for pictures"}),
    {"Also &PNG, JPEG, WebP, JPEG XL and SVG pictures", "Search for and show pictures of these formats besides bitmaps"},
    {"", "Other folders in which to search for pictures"},
    {"&Add...", "Add another directory"},
    {"De&lete", "Remove selected directory from list"},
    ForPlatformText("You are about to delete all settings (including the sequence of images) from the system registry. If you "
                "want them to be removed permanently, you have to close the application with \"Cancel\"!\r\nDo you want to "
                "remove the settings?",
                "You are about to delete all stored settings (including the sequence of images). If you "
                "want them to be removed permanently, you have to close the application with \"Cancel\"!\r\nDo you want to "
                "remove the settings?"),
    ForPlatformText("The registry entry could not be deleted!", "The settings could not be deleted!"),
    "This folder cannot be added because its name contains a line break:",
    "The start-up entry was not written: the program's path contains a double quote (\"), at which the "
    "command would be split differently at log-on. Move the program to a folder without double quotes:",
    {"C&hange background every", ""},
    {" minutes", "While you stay logged on, the background changes after this many minutes"},
    "only at log-on",
    {"A picture for &each screen", "Every screen shows its own picture of the sequence at each change"},
};

// German for German, English for every other language.
constexpr const TConfigDialogLanguage& ConfigDialogTexts(TLanguage language) {
  return language == TLanguage::German ? GermanConfigDialog : EnglishConfigDialog;
}

} // namespace valtura
