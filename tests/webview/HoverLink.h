#pragma once

#include "webview/CTalWebPage.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

// Moves the mouse onto the link at point until the page reports it (a page
// just shown may drop the first moves); the mouse leaves and comes back for
// each try, as a move to where it already is goes unseen. Each try waits for
// the report itself rather than for a fixed time: on a busy machine the
// renderer may take seconds to answer a move. False when no report came.
inline bool HoverLink(QWidget *input, const QPoint &point, CTalWebPage *page, int attempts = 30)
{
    QSignalSpy status(page, &CTalWebPage::statusTextChanged);
    for (int attempt = 0; input && attempt < attempts && page->statusText().isEmpty(); ++attempt) {
        QTest::mouseMove(input, point + QPoint(400, 300));
        QTest::mouseMove(input, point);
        while (page->statusText().isEmpty() && status.wait(2000)) {
        }
    }
    return !page->statusText().isEmpty();
}
