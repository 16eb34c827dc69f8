// Defining windows, controls and hot keys. Everything is addressed by name
// afterwards: window names without regard to case, control names exactly.
// A definition that cannot be carried out (a name used twice, an unknown
// parent) is a fault of the program and throws std::logic_error.
//
// Every setting has a default ({} where no other fits), so a definition
// names only the settings it needs.
#pragma once

#include <functional>
#include <string>

namespace drevalon::toolkit {

// The program's own code that a control runs on its event.
using Action = std::function<void()>;

struct WindowSettings {
    std::string name{};
    std::string title{};
    int x = 0;  // left and top edge of the outer frame, screen pixels
    int y = 0;
    int width = 0;  // outer size: frame and title bar included
    int height = 0;
    bool minimizeButton = true;
    bool maximizeButton = true;
    bool sizable = true;
    bool main = false;  // closing or releasing the main window ends the program
};

// The window is created hidden; ACTIVATEWINDOW shows it. Controls defined
// between DEFINEWINDOW and ENDWINDOW may leave their parent empty.
void DEFINEWINDOW(const WindowSettings& settings);
void ENDWINDOW();

// Positions are pixels from the top-left corner of the parent's client area.
struct LabelSettings {
    std::string name{};
    std::string parent{};
    int x = 0;
    int y = 0;
    int width = 120;
    int height = 24;
    std::string text{};
    bool bold = false;
};
void DEFINELABEL(const LabelSettings& settings);

// An input: a numeric text box or a date field.
struct InputSettings {
    std::string name{};
    std::string parent{};
    int x = 0;
    int y = 0;
    int width = 120;
    int height = 24;
    Action onChange{};
};

// A numeric text box: after every change of its text, typed or written by
// the program, it filters the text to the shape of a number and then runs
// onChange (twice when the filter had to rewrite the text). The program has
// no other kind of text box.
using TextBoxSettings = InputSettings;
void DEFINETEXTBOX(const TextBoxSettings& settings);

// A date field with a drop-down calendar, starting at today's date. onChange
// runs after a change made in the field while the calendar is closed, and
// each time the calendar closes.
using DatePickSettings = InputSettings;
void DEFINEDATEPICK(const DatePickSettings& settings);

// A push button. A click (mouse, Space, or Enter while it has the focus)
// gives it the focus and the default-button look, then runs onClick.
struct ButtonSettings {
    std::string name{};
    std::string parent{};
    int x = 0;
    int y = 0;
    int width = 100;
    int height = 28;
    std::string caption{};
    Action onClick{};
    bool bold = false;
};
void DEFINEBUTTON(const ButtonSettings& settings);

// Virtual-key codes and modifier bits of hot keys.
inline constexpr int KEY_ESCAPE = 27;
inline constexpr int MOD_ALT = 1;
inline constexpr int MOD_CONTROL = 2;
inline constexpr int MOD_SHIFT = 4;

// The key runs action while the window is the active one (a drop-down of
// it counts), before any control of the window sees the key.
void DEFINEHOTKEY(const std::string& window, int modifiers, int key, Action action);

}  // namespace drevalon::toolkit
