// Enter in a window of the program: it presses the focused button, as Space does, and nothing
// else. Without this, Qt makes one push button of a dialog its default, and Enter in an edit box
// or a list would press it behind the user's back.
#pragma once

class QWidget;

namespace ButtonKeys {

// Takes the default role that Qt would give a push button of the window by itself, and lets
// Enter press the button that has the focus. A button made the default on purpose stays so.
// Call once the window's buttons exist.
void EnterPressesFocusedButton(QWidget* window);

} // namespace ButtonKeys
