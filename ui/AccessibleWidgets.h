// What Qt's own accessibility interfaces leave out, for the windows' widgets
// of Qt's: a text browser's document read as text in reading order, with its
// links as objects of their own; a progress bar and a text field's clear
// button with names; the windows' paper textures left out of the tree.
#pragma once

class QTextBrowser;

namespace AccessibleWidgets {

// Puts the interfaces below in the place of Qt's, for every widget made
// from then on and every one not yet asked about; once, whatever the calls.
//
// - A text browser (QTextBrowser) reads its document as text in reading
//   order: a table's rows as lines, its cells separated by tabs, and a
//   picture as a space, where Qt gives the document's own marks of frames,
//   cells and objects (U+FDD0, U+FDD1, U+FFFC). Its links are its children,
//   each a link named by its text and described by where it leads (the text
//   of the place it names in the page, or its address), and the one the
//   keyboard is on has the focus.
// - A progress bar with no name of its own is named by the text of its
//   progress dialog, or else by its window's title.
// - A text field's clear button is a button named «Очистить поле».
// - A picture (a label showing a pixmap) with no name of its own is
//   decoration, and its parent leaves it out of its children.
void install();

// Tells assistive tools that the keyboard is on the link of `browser` its
// text cursor selects, or on the browser itself when it selects no link;
// nothing when the browser does not have the keyboard.
void notifyKeyboardPlace(QTextBrowser *browser);

} // namespace AccessibleWidgets
