/*
 * Builds the about box's texts in German and English. Each read-me is one compile-time literal,
 * assembled from fixed text, the build's contact, homepage and version macros, and three steps
 * whose wording depends on whether the build targets Windows. The two TAboutBoxLanguage objects
 * bundle captions, the contact line and a read-me, and AboutBoxTexts picks one of them by
 * language.
 */
#include "language/AboutBoxLanguage.h"

// Set by the build (language/CMakeLists.txt).
#ifndef VALTURA_CONTACT_ADDRESS
#error "VALTURA_CONTACT_ADDRESS is set by the build"
#endif
#ifndef VALTURA_HOMEPAGE
#error "VALTURA_HOMEPAGE is set by the build"
#endif
#ifndef VALTURA_VERSION
#error "VALTURA_VERSION is set by the build"
#endif

// The steps of the read-me that quote the settings dialog's captions or name Windows' own parts
// follow the captions of the system the program is built for (language/PlatformText.h).
#ifdef _WIN32
#define VALTURA_README_DE_FOLDER \
    "3. Bilder außerhalb des Windows-Verzeichnisses werden gefunden, sobald Sie ihre Verzeichnisse " \
    "im Dialog \"Einstellungen...\" hinzufügen. Unter Linux ist das Windows-Verzeichnis der Ordner, " \
    "den die Umgebungsvariable WINDIR nennt, sonst /usr/share/backgrounds.\r\n"
// Steps 3, 5 and 7 of both read-mes come from these macros; each is a single string literal ending
// in CRLF, so it joins its neighbours by literal concatenation and must stay a plain literal with
// no separator added.
#define VALTURA_README_DE_LOGON \
    "5. Schalten Sie im Dialog \"Einstellungen...\" die Option \"Hintergrund bei jedem Start von " \
    "Windows wechseln\" ein. Unter Windows wird dann bei jedem Start das Programm Valtrun " \
    "ausgeführt; unter Linux startet es der Anmeldeschritt valtura-logon, den der Desktop bei " \
    "jeder Anmeldung aufruft.\r\n"
// Only the Windows form of step 7 adds a sentence on what an older Windows release needs; the
// other form stops after the first sentence.
#define VALTURA_README_DE_ZOOM \
    "7. Bilder können auch auf Bildschirmgröße gestreckt werden. Unter Windows 95 braucht das die " \
    "Erweiterung Plus!.\r\n"
// English twins of the German steps; the numbers and the quoted captions must match the German
// ones, as both read-mes splice them into the same places.
#define VALTURA_README_EN_FOLDER \
    "3. Pictures outside the Windows directory are found once you add their directories in the " \
    "\"Settings...\" dialog. On Linux the Windows directory is the folder that the environment " \
    "variable WINDIR names, or else /usr/share/backgrounds.\r\n"
// The quoted caption is the Windows wording of the settings dialog's option, which speaks of a
// start of Windows rather than a log-on.
#define VALTURA_README_EN_LOGON \
    "5. In the \"Settings...\" dialog, switch on \"Change background with every start of " \
    "Windows\". On Windows the program Valtrun then runs at every start; on Linux the log-on step " \
    "valtura-logon, which the desktop runs at every log-on, starts it.\r\n"
#define VALTURA_README_EN_ZOOM \
    "7. Pictures can also be stretched to the size of the screen. On Windows 95 this needs the " \
    "Plus! extension.\r\n"
#else
// Outside Windows the steps speak of the system's wallpaper folder and of log-on, and mention no
// start of Windows at all.
#define VALTURA_README_DE_FOLDER \
    "3. Bilder außerhalb des Systemordners der Hintergrundbilder werden gefunden, sobald Sie ihre " \
    "Verzeichnisse im Dialog \"Einstellungen...\" hinzufügen. Der Systemordner ist der Ordner, den " \
    "die Umgebungsvariable WINDIR nennt, sonst /usr/share/backgrounds.\r\n"
// The option caption quoted here differs from the Windows one; it must track the dialog's caption
// on this build.
#define VALTURA_README_DE_LOGON \
    "5. Schalten Sie im Dialog \"Einstellungen...\" die Option \"Hintergrund bei jeder Anmeldung " \
    "wechseln\" ein. Dann startet der Anmeldeschritt valtura-logon, den der Desktop bei jeder " \
    "Anmeldung aufruft, das Programm Valtrun.\r\n"
#define VALTURA_README_DE_ZOOM \
    "7. Bilder können auch auf Bildschirmgröße gestreckt werden.\r\n"
#define VALTURA_README_EN_FOLDER \
    "3. Pictures outside the system's wallpaper folder are found once you add their directories in " \
    "the \"Settings...\" dialog. The system's wallpaper folder is the folder that the environment " \
    "variable WINDIR names, or else /usr/share/backgrounds.\r\n"
#define VALTURA_README_EN_LOGON \
    "5. In the \"Settings...\" dialog, switch on \"Change background with every log-on\". The " \
    "log-on step valtura-logon, which the desktop runs at every log-on, then starts the program " \
    "Valtrun.\r\n"
#define VALTURA_README_EN_ZOOM \
    "7. Pictures can also be stretched to the size of the screen.\r\n"
#endif

namespace valtura {

namespace {

// One literal built at compile time: the step macros and the contact and homepage macros are
// spliced in by adjacent-literal concatenation, which is why constexpr works and why every piece
// must itself be a literal. Every line ends in CRLF, the spliced steps included.
constexpr std::string_view GermanReadme =
    "Valtura wechselt das Hintergrundbild Ihres Desktops automatisch: bei jedem Start von Windows, "
    "unter Linux bei jeder Anmeldung, wird das nächste Bild einer von Ihnen gewählten Bilderfolge "
    "zum Bildschirmhintergrund.\r\n"
    "\r\n"
    "--- Installation ---\r\n"
    "1. Starten Sie das Einstellungsprogramm Valtsel.\r\n"
    "2. Verschieben Sie die gewünschten Bilder aus der linken Liste in die rechte und bringen Sie "
    "sie dort in die Reihenfolge, in der sie erscheinen sollen. Es können nur Windows-Bitmaps mit "
    "der Endung BMP verwendet werden.\r\n"
    VALTURA_README_DE_FOLDER
    "4. Mit \"Zufällige Reihenfolge\" wechseln die Bilder in zufälliger Folge statt in der "
    "Reihenfolge der Liste.\r\n"
    VALTURA_README_DE_LOGON
    "6. Ob ein Bild als Fläche (gekachelt) oder einmal in der Mitte erscheint, stellen Sie für alle "
    "Bilder im Dialog \"Einstellungen...\" ein, oder für einzelne Bilder im Kontextmenü der rechten "
    "Liste; eine Wahl dort gilt für alle markierten Bilder.\r\n"
    VALTURA_README_DE_ZOOM
    "\r\n"
    "Befehlszeile: \"-now\" wechselt das Bild sofort, \"-auto\" wechselt es für den nächsten Start "
    "von Windows (unter Linux: für die nächste Anmeldung). Beispiele:\r\n"
    "   Valtsel -now\r\n"
    "   Valtsel -auto\r\n"
    "   Valtrun -now\r\n"
    "   Valtrun\r\n"
    "Valtrun ist ein reduziertes Programm, das nur das Bild wechselt und kein Fenster hat; ohne "
    "Schalter verhält es sich wie \"Valtsel -auto\".\r\n"
    "\r\n"
    "Sprache: Das Programm spricht die Sprache Ihrer Windows-Einstellungen (unter Linux die Ihrer "
    "Locale). Es gibt nur Deutsch und Englisch; mit \"-lang=de\" oder \"-lang=en\" erzwingen Sie "
    "eine davon, am besten in einer Verknüpfung (unter Linux einem Starter), zum Beispiel:\r\n"
    "   Valtsel -lang=en\r\n"
    "\r\n"
    "--- Nutzung und Weitergabe ---\r\n"
    "Valtura ist freie Software unter der MIT-Lizenz: Sie dürfen es benutzen, kopieren, ändern und "
    "weitergeben, auch gegen Geld, wenn der Urheberrechtsvermerk und der Lizenztext mitgehen. Es "
    "gibt keinerlei Gewährleistung.\r\n"
    "\r\n"
    "--- Kontakt ---\r\n"
    "Fragen, Anregungen und Fehlerberichte an " VALTURA_CONTACT_ADDRESS ". Bitte nennen Sie Valtura "
    "in der Betreffzeile.\r\n"
    "\r\n"
    "--- Updates ---\r\n"
    "Neuere Versionen finden Sie unter " VALTURA_HOMEPAGE ".\r\n";

// Mirrors the German read-me section by section; a change to one needs the same change to the
// other, since nothing checks that they match.
constexpr std::string_view EnglishReadme =
    "Valtura changes the background picture of your desktop automatically: at every start of "
    "Windows, and on Linux at every log-on, the next picture of a sequence you choose becomes the "
    "desktop background.\r\n"
    "\r\n"
    "--- Installation ---\r\n"
    "1. Start the configuration program Valtsel.\r\n"
    "2. Move the pictures you want from the left list to the right one and put them there into the "
    "order in which they are to appear. Only Windows bitmaps with the extension BMP can be "
    "used.\r\n"
    VALTURA_README_EN_FOLDER
    "4. With \"Random order\" the pictures change in a random order instead of the order of the "
    "list.\r\n"
    VALTURA_README_EN_LOGON
    "6. Whether a picture is tiled or shown once in the middle is set for all pictures in the "
    "\"Settings...\" dialog, or for single pictures in the pop-up menu of the right list; a choice "
    "there applies to all marked pictures.\r\n"
    VALTURA_README_EN_ZOOM
    "\r\n"
    "Command line: \"-now\" changes the picture at once, \"-auto\" changes it for the next start "
    "of Windows (on Linux: for the next log-on). Examples:\r\n"
    "   Valtsel -now\r\n"
    "   Valtsel -auto\r\n"
    "   Valtrun -now\r\n"
    "   Valtrun\r\n"
    "Valtrun is a reduced program that only changes the picture and has no window; without a "
    "switch it behaves like \"Valtsel -auto\".\r\n"
    "\r\n"
    "Language: the program speaks the language of your Windows settings (on Linux, of your "
    "locale). Only German and English exist; \"-lang=de\" or \"-lang=en\" forces one of them, best "
    "placed in a shortcut (on Linux, a launcher), for example:\r\n"
    "   Valtsel -lang=en\r\n"
    "\r\n"
    "--- Terms of use and distribution ---\r\n"
    "Valtura is free software under the MIT license: you may use, copy, change and pass it on, "
    "also for money, as long as the copyright notice and the license text go with it. It comes "
    "without any warranty.\r\n"
    "\r\n"
    "--- Contact ---\r\n"
    "Questions, ideas and error reports are welcome at " VALTURA_CONTACT_ADDRESS ". Please name "
    "Valtura in the subject line.\r\n"
    "\r\n"
    "--- Updates ---\r\n"
    "Newer versions are published at " VALTURA_HOMEPAGE ".\r\n";

} // namespace

// Members are set in the declaration order of TAboutBoxLanguage, so this list and the English one
// must keep the same order. Each pair holds a text and a second text that is empty except for the
// contact entry, whose second text describes what a double click does. The read-me view points
// into a static literal, so it stays valid for the program's whole run.
const TAboutBoxLanguage GermanAboutBox{
    {"Info", ""},
    {"OK", ""},
    {"Wechselt das Hintergrundbild bei jeder Anmeldung", ""},
    {"Kontakt:", ""},
    {VALTURA_CONTACT_ADDRESS, "Mit Doppelklick wird das Standard-Mail-Programm aufgerufen"},
    GermanReadme,
};

// Same order and shape as the German set, entry for entry.
const TAboutBoxLanguage EnglishAboutBox{
    {"Info", ""},
    {"OK", ""},
    {"Changes the desktop background at every log-on", ""},
    {"Contact:", ""},
    {VALTURA_CONTACT_ADDRESS, "With double click the default e-mail client will be launched"},
    EnglishReadme,
};

// Only TLanguage::German gets the German set; every other value gets the English one. The
// reference is to a namespace-scope object, so callers may keep it.
const TAboutBoxLanguage& AboutBoxTexts(TLanguage language) {
  return language == TLanguage::German ? GermanAboutBox : EnglishAboutBox;
}

// The same build macro as the contact entries, returned as a view into a static literal, so it
// never dangles.
std::string_view ContactAddress() { return VALTURA_CONTACT_ADDRESS; }

// Three blanks stand before the word Version.
std::string_view ProductNameText() { return "Valtura   Version " VALTURA_VERSION; }

// A fixed literal, not taken from a build macro as the name and version are.
std::string_view RightsNoticeText() { return "Copyright (c) 2026 The Valtura developers"; }

} // namespace valtura
