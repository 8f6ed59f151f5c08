/*
 * The types nest caption-and-hint pairs into a record per window, with the two popup menus as
 * records of their own inside it. Both language instances are filled by position, in the order the
 * members are declared, and DualListDialogTexts hands out one of them by reference. Other windows'
 * text headers include this one for TVCLStringResource, so a change to that pair reaches their
 * tables too. Nothing here is changed at run time; every text is a view into a string literal.
 */
#pragma once
// The texts of the image selection window in German and English: every caption and hint, the
// column captions of both picture lists and the items of the two popup menus. Fixed data of the
// program; an ampersand marks the letter of a caption's keyboard shortcut.

#include "language/Language.h"

#include <array>
#include <string_view>

namespace valtura {

// A control's caption and hint; an empty text is applied as an empty caption or hint.
struct TVCLStringResource {
  // String literals have static storage, so these views stay valid for the whole program and may
  // be kept by callers.
  std::string_view Caption;
  std::string_view Hint;
};

// Items of the popup menu of the list of unused pictures; the instances fill them in this member
// order.
struct TSrcPopupLanguage {
  TVCLStringResource SelectAllSrcMenuItem;
  TVCLStringResource MoveRightSrcMenuItem;
  TVCLStringResource MoveAllRightSrcMenuItem;
};

// Items of the popup menu of the chosen list. The view items come in groups: tile, center and a
// keep-as-before item; zoom on, zoom off and a keep-as-before item; then fit and fill, the only
// items with hints.
struct TDstPopupLanguage {
  TVCLStringResource TileDstMenuItem;
  TVCLStringResource CenterDstMenuItem;
  // Both instances caption this "keep previous setting", as they do LastZoomDstMenuItem.
  TVCLStringResource LastTileDstMenuItem;
  TVCLStringResource ZoomOnDstMenuItem;
  TVCLStringResource ZoomOffDstMenuItem;
  TVCLStringResource LastZoomDstMenuItem;
  TVCLStringResource FitDstMenuItem;
  TVCLStringResource FillDstMenuItem;
  TVCLStringResource SelectAllDstMenuItem;
  TVCLStringResource MoveTopDstMenuItem;
  TVCLStringResource MoveBottomDstMenuItem;
  TVCLStringResource MoveLeftDstMenuItem;
  TVCLStringResource MoveAllLeftDstMenuItem;
};

// Both instances below are aggregate-initialised by position. Moving or adding a member shifts
// every later text in both tables unless both are edited the same way.
struct TDualListDialogLanguage {
  TVCLStringResource DualListDlg; // the window's title
  TVCLStringResource OKBtn;
  TVCLStringResource CancelBtn;
  TVCLStringResource HelpBtn;
  TVCLStringResource ConfigButton;
  TVCLStringResource SrcLabel;
  TVCLStringResource DstLabel;
  TVCLStringResource SrcList; // hint only
  TVCLStringResource DstList; // hint only
  // Column i of both lists.
  std::array<std::string_view, 7> Columns;
  TVCLStringResource IncludeBtn;
  TVCLStringResource IncAllBtn;
  TVCLStringResource ExcludeBtn;
  TVCLStringResource ExcAllBtn;
  // In both instances, the four ordering buttons have empty captions and only hints.
  TVCLStringResource TopBtn;
  TVCLStringResource UpBtn;
  TVCLStringResource DownBtn;
  TVCLStringResource BottomBtn;
  TVCLStringResource RandomSequenceCheckBox;
  TSrcPopupLanguage SrcPopup;
  TDstPopupLanguage DstPopup;
};

// For Columns, fewer than seven entries would leave the last columns as empty views, while more
// than seven would not compile.
inline constexpr TDualListDialogLanguage GermanDualListDialog{
    {"Valtura - Bilderauswahl", ""},
    {"OK", "Bilderfolge sichern und verlassen"},
    {"Abbrechen", "Beenden ohne zu sichern"},
    {"&Hilfe...", ""},
    {"&Einstellungen...", ""},
    {"Nicht verwendete Bilder:", ""},
    {"Bilder für Bildschirmhintergrund:", ""},
    {"", "Liste der nicht als Bildschirmhintergrund gewählten Bilder"},
    {"", "Liste der als Bildschirmhintergrund ausgewählten Bilder in der Reihenfolge des Anzeigewechsels"},
    {"Name", "Größe", "Farbtiefe", "Dateigröße", "Datum", "Verzeichnis", "KMZ"},
    {">", "Markierte Bilder nach rechts"},
    {">>", "Alle Bilder nach rechts"},
    {"<", "Markierte Bilder nach links"},
    {"<<", "Alle Bilder nach links"},
    {"", "Markierte Bilder an den Anfang bringen"},
    {"", "Markierte Bilder eine Position nach oben"},
    {"", "Markierte Bilder eine Position nach unten"},
    {"", "Markierte Bilder ans Ende bringen"},
    {"Zufällige &Reihenfolge", "Die Bilder in zufälliger Folge wechseln, statt in Sortierreihenfolge"},
    {{"Alles markieren", ""}, {"Markierte Bilder nach rechts", ""}, {"Alle Bilder nach rechts", ""}},
    {{"Als Fläche / kacheln", ""},
     {"Einmal in der Mitte", ""},
     {"Nicht ändern", ""},
     {"Auf Bildschirmgröße strecken", ""},
     {"Originalgröße", ""},
     {"Nicht ändern", ""},
     {"Einpassen", "Das ganze Bild so groß wie möglich, ohne es zu verzerren"},
     {"Füllen", "Den Bildschirm ganz bedecken, ohne das Bild zu verzerren; Ränder werden abgeschnitten"},
     {"Alles markieren", ""},
     {"Bilder nach ganz oben", ""},
     {"Bilder nach ganz unten", ""},
     {"Markierte Bilder nach links", ""},
     {"Alle Bilder nach links", ""}},
};

// Must match the German instance entry for entry, since each brace fills the member in the same
// position.
inline constexpr TDualListDialogLanguage EnglishDualListDialog{
    {"Valtura - Image selection", ""},
    {"OK", "Save image sequence and quit"},
    {"Cancel", "Quit without saving"},
    {"&Help...", ""},
    {"S&ettings...", ""},
    {"Available images:", ""},
    {"Selected images:", ""},
    {"", "List of the pictures which are not used for desktop background"},
    {"", "List of the pictures which are used for desktop background in change sequence"},
    {"Name", "Size", "Colours", "Filesize", "Date", "Directory", "TMZ"},
    {">", "Move marked images to the right"},
    {">>", "All images to the right"},
    {"<", "Move marked images to the left"},
    {"<<", "All images to the left"},
    {"", "Move marked images to the beginning"},
    {"", "Move marked images one position up"},
    {"", "Move marked images one position down"},
    {"", "Move marked images to the end"},
    {"&Random order", "Change the background image in a random sequence"},
    {{"Select all", ""}, {"Move selected items right", ""}, {"Move all items right", ""}},
    {{"Tile", ""},
     {"Center", ""},
     {"Keep previous setting", ""},
     {"Zoom to screen size", ""},
     {"Do not zoom", ""},
     {"Keep previous setting", ""},
     {"Fit", "The whole picture as large as possible, without distorting it"},
     {"Fill", "Cover the whole screen without distorting the picture; its edges are cut off"},
     {"Select all", ""},
     {"Move to top", ""},
     {"Move to bottom", ""},
     {"Move selected items left", ""},
     {"Move all items left", ""}},
};

// German for German, English for every other language.
constexpr const TDualListDialogLanguage& DualListDialogTexts(TLanguage language) {
  // Any language but German gets the English table. For example, French gives
  // EnglishDualListDialog.
  return language == TLanguage::German ? GermanDualListDialog : EnglishDualListDialog;
}

} // namespace valtura
