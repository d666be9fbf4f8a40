// Layout of the main window: the text lines and the on-screen keyboard follow the window size.
#include "Unit1.h"

#include "Panel.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>

void TForm1::SetOuterSize(int width, int height) { resize(width, height); }

QSize TForm1::OuterSize() const { return frameGeometry().size(); }

void TForm1::FormResize()
{
    if (!Panel1)
        return;
    Panel1->resize(centralWidget()->width(), centralWidget()->height());
    FontSizeSet();
    KeyPanelSet();
}

void TForm1::FontSizeSet() {}

void TForm1::KeyPanelSet()
{
    // Design places until the sized layout is in.
    constexpr int V = 25;
    for (const auto& key : Utils::KeyTable()) {
        TPanel* panel = PanArray[static_cast<size_t>(key.number)];
        if (!panel)
            continue;
        int j = key.number;
        if (key.row == 2) j -= 13;
        if (key.row == 3) j -= 25;
        if (key.row == 4) j -= 37;
        const int n = key.row;
        if (n == 5)
            panel->setGeometry(PanArray[41]->x(), 4 * (V + 5) + 10, 3 * V, V);
        else
            panel->setGeometry((j - 1) * (V + 3) + 10 + (n - 1) * (V / 2), (n - 1) * (V + 5) + 10, V, V);
    }
}

void TForm1::mnuWindSizeClick() {}
