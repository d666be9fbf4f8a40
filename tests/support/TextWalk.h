// Walks a window's texts as the user meets them: captions, labels, buttons, tabs, lists, menus,
// tool tips and accessible names; and checks that each fits the widget that shows it.
#pragma once
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QTranslator;
class QWidget;

// Hiragana, katakana (full and half width), kanji and the Japanese punctuation.
bool HasJapanese(const QString& text);

struct ShownText {
    std::string where; // object names from the window down, and what the text is
    QString text;
    bool kanaAllowed = false; // under the kana track of the course, whose keys are kana
};

// Every text of `root` and its children, the menus of its menu bar opened (so that the items
// made on opening are there too) and closed again. Widgets for which `skip` says so are left out
// with their children.
std::vector<ShownText> WindowTexts(QWidget* root,
                                   const std::function<bool(const QWidget*)>& skip = {});

// "where: why" for each label, button, check box, radio button, combo box, tab and menu-bar item
// of `root` whose text is wider than the room the widget gives it, or which sticks out of its
// parent.
std::vector<std::string> ClippedTexts(QWidget* root);

// The English translation installed for its lifetime, as the program does at start-up.
class EnglishInterface {
public:
    EnglishInterface();
    ~EnglishInterface();
    EnglishInterface(const EnglishInterface&) = delete;
    EnglishInterface& operator=(const EnglishInterface&) = delete;
    bool Installed() const { return translator_ != nullptr; }

private:
    QTranslator* translator_;
};
