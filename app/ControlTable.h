#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QtGlobal>

#include <span>
#include <string_view>
#include <variant>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The window's controls as its form describes them: one row each, with its
// place, text, tool tip, limit and place in the keyboard order.
namespace echowell {

class ElidingLabel;
class LogView;

// The colour the window is painted in, behind every label.
QColor FormBackground();

// The window's sans-serif face, DejaVu Sans, named rather than left to the
// desktop: the form's places are fixed, and a locale's own face (in Japanese,
// a CJK face with taller lines) would cut its texts and underlines off.
QFont SansFont(qreal points, bool bold, bool underline);

// The condensed cut of that face, DejaVu Sans Condensed, or the face itself
// where the condensed cut is not installed.
QFont CondensedSansFont(qreal points, bool bold);

// A rectangle in twips, the unit the form was drawn in: 15 to a pixel.
struct Twips {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    QRect Pixels() const;
};

// How a label looks on the window's background.
enum class LabelLook {
    BlueCaption,     // 9.75 points, bold and underlined, blue
    DarkBlueCaption, // 9.75 points, bold and underlined, dark blue
    Status,          // 7.5 points, condensed, bold, dark blue: three lines
                     // of a status line hold its longest texts
    Notice,          // 9.75 points, bold, dark blue
    Warning,         // 8.25 points, bold, dark red that reads on the background
};

// One control of the window.
struct ControlRow {
    // Where the window keeps the control, which is created there.
    std::variant<QLabel**, ElidingLabel**, QLineEdit**, QPushButton**, QPlainTextEdit**, QComboBox**, LogView**>
        Control;
    Twips Place;
    // A label's or a button's caption, or a box's text as the window opens.
    std::string_view Text = {};
    std::string_view ToolTip = {};
    // The most characters a box holds; what typing or pasting would add
    // beyond it is dropped. 0: no limit.
    int MaxLength = 0;
    // Its place in the keyboard order, counted from 1; 0: none.
    int TabIndex = 0;
    // For a label only.
    LabelLook Look = LabelLook::DarkBlueCaption;
};

// Creates the rows' controls as children of the window, in the order of the
// rows: where two controls touch the later one lies on top, and screen
// readers meet them in this order. Each is stored in its place and set up as
// its row says. A label's text is left-aligned at the top and wraps; a
// combo box takes typed text, which its list never gains.
void CreateControls(QWidget& window, std::span<const ControlRow> rows);

// Chains the keyboard order of the rows' controls by their TabIndex.
void SetTabOrder(std::span<const ControlRow> rows);

// Makes the box a password box that shows "*" for every character, whatever
// the desktop's style.
void ShowStars(QLineEdit& box);

} // namespace echowell
