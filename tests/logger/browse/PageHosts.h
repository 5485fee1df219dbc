// Doubles of what a page asks of the main window, so that a page runs without the window. The page host's
// double lies here, not with pagekit's tests, as it also takes the pages' print requests.
#pragma once

#include "instrument/OleDate.h"
#include "logger/browse/BrowsePage.h"
#include "logger/pagekit/PageHost.h"
#include "logger/print/PrintRequest.h"

#include <QList>
#include <QWidget>

// A fixed clock; dialogs over a window of its own; layouts counted and print requests kept.
class RecordingPageHost final : public PageHost, public PrintService
{
public:
    OleDate Now() const override { return now; }
    bool FirstActivation() const override { return false; }
    void Form_Resize() override { ++layouts; }
    QWidget* DialogParent() override { return &window; }
    PrintService& PrintServiceOf() override { return *this; }
    void GoPrinter(const PrintRequest& request) override { prints << request; }

    OleDate now = OleDate::fromParts(2026, 4, 1, 9, 0);
    QWidget window;
    int layouts = 0;
    QList<PrintRequest> prints;
};

class RecordingBrowseHost final : public BrowsePageHost
{
public:
    void ShowBrowsePage() override { ++shown; }
    void ReturnToDataPage() override { ++returned; }

    int shown = 0;
    int returned = 0;
};
