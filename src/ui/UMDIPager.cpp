/*
 * Keeps a QMdiArea's sub-windows in a vector in opening order and drives the area through that
 * vector. Open wraps a child in a TChildWindow that deletes itself on close. Both an accepted
 * close and the window's destruction lead to PageClosed, which drops the window once, picks the
 * next active tab and refreshes the tab strip. The index-based methods work on a copy of the
 * vector, because closing a window changes the vector while it is being walked. The Window-menu
 * commands switch the area between tab and window mode and lay the windows out.
 */
#include "ui/UMDIPager.h"

#include <QCloseEvent>
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "ui/URenameTabDlg.h"

namespace verrandel::ui {

// The base handler decides whether the close is accepted. Closed is emitted only when it is, so a
// window that refused keeps its tab.
void TChildWindow::closeEvent(QCloseEvent* event) {
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted()) {
        emit Closed(this);
    }
}

TMDIPager::TMDIPager(QMdiArea* area) : QObject(area), FArea(area) {
    FArea->setViewMode(QMdiArea::TabbedView);
    FArea->setTabsClosable(true);
    FArea->setDocumentMode(true);
    UpdateTabStrip();
}

QTabBar* TMDIPager::TabBar() const {
    // The area's tab bar is found as its direct QTabBar child. It may be absent, so callers check
    // for null.
    return FArea->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void TMDIPager::UpdateTabStrip() {
    QTabBar* bar = TabBar();
    if (bar == nullptr) {
        return;
    }
    // The object name marks a bar that is already set up, so the context-menu connection is made
    // only once although this runs after every change.
    if (bar->objectName() != QLatin1String("pgcChild")) {
        bar->setObjectName(QStringLiteral("pgcChild"));
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QTabBar::customContextMenuRequested, this, &TMDIPager::TabContextMenu);
    }
    bar->setVisible(FArea->viewMode() == QMdiArea::TabbedView && !FPages.empty());
}

QMdiSubWindow* TMDIPager::Open(QWidget* child, const QString& caption) {
    child->setWindowTitle(caption);
    auto* window = new TChildWindow;
    window->setWidget(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    FArea->addSubWindow(window);
    window->setWindowTitle(caption);
    FPages.push_back(window);
    connect(window, &TChildWindow::Closed, this, &TMDIPager::PageClosed);
    // Both routes reach PageClosed; whichever comes second finds the window gone from the vector
    // and does nothing.
    connect(window, &QObject::destroyed, this, [this, window]() { PageClosed(window); });
    // A child that deletes itself takes its sub-window along (later, and only while it lives).
    connect(child, &QObject::destroyed, window,
            [window]() { QTimer::singleShot(0, window, &QWidget::close); });
    // In tab mode a new page fills the area; in window mode it opens at normal size.
    if (FArea->viewMode() == QMdiArea::TabbedView) {
        window->showMaximized();
    } else {
        window->show();
    }
    FArea->setActiveSubWindow(window);
    UpdateTabStrip();
    emit PageCountChanged(GetPageCount());
    return window;
}

void TMDIPager::PageClosed(QMdiSubWindow* window) {
    // After Detach the area is being torn down, so its dying windows are neither removed nor
    // replaced as the active page.
    if (FDetached) {
        return;
    }
    const auto found = std::find(FPages.begin(), FPages.end(), window);
    if (found == FPages.end()) {
        return;
    }
    const auto index = static_cast<int>(found - FPages.begin());
    FPages.erase(found);
    if (!FPages.empty()) {
        // With pages A, B, C, closing B (index 1) leaves A, C and activates index min(0, 1) = 0,
        // which is A. Closing A (index 0) leaves B, C and activates the last one, C.
        SetActivePage(index == 0 ? GetPageCount() - 1 : std::min(index - 1, GetPageCount() - 1));
    }
    UpdateTabStrip();
    emit PageCountChanged(GetPageCount());
}

int TMDIPager::GetPageCount() const {
    return static_cast<int>(FPages.size());
}

std::vector<QMdiSubWindow*> TMDIPager::Pages() const {
    return FPages;
}

void TMDIPager::SetActivePage(int index) {
    const auto pages = Pages();
    // An index outside 0..count-1 is ignored.
    if (index >= 0 && index < static_cast<int>(pages.size())) {
        FArea->setActiveSubWindow(pages[static_cast<size_t>(index)]);
        pages[static_cast<size_t>(index)]->raise();
    }
}

int TMDIPager::ActivePage() const {
    const auto pages = Pages();
    const auto found = std::find(pages.begin(), pages.end(), FArea->activeSubWindow());
    // Returns -1 when no sub-window is active or when the active one is not a page.
    return found == pages.end() ? -1 : static_cast<int>(found - pages.begin());
}

bool TMDIPager::CloseAll() {
    auto pages = Pages();
    bool all = true;
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        // close() comes first so that every window is asked, even after one has refused. Each
        // accepted close erases its page from FPages at once, which is why a copy is walked.
        all = (*it)->close() && all;
    }
    return all;
}

void TMDIPager::ClosePage(int index) {
    const auto pages = Pages();
    if (index >= 0 && index < static_cast<int>(pages.size())) {
        pages[static_cast<size_t>(index)]->close();
    }
}

QString TMDIPager::PageCaption(int index) const {
    const auto pages = Pages();
    if (index < 0 || index >= static_cast<int>(pages.size())) {
        return {};
    }
    return pages[static_cast<size_t>(index)]->windowTitle();
}

void TMDIPager::SetPageCaption(int index, const QString& caption) {
    const auto pages = Pages();
    // A blank or all-space caption, or a bad index, changes nothing. Otherwise the trimmed text
    // names both the sub-window, which is the tab, and its child.
    if (caption.trimmed().isEmpty() || index < 0 || index >= static_cast<int>(pages.size())) {
        return;
    }
    QMdiSubWindow* window = pages[static_cast<size_t>(index)];
    window->setWindowTitle(caption.trimmed());
    if (window->widget() != nullptr) {
        window->widget()->setWindowTitle(caption.trimmed());
    }
}

void TMDIPager::RenamePage(int index) {
    // The dialog starts from the current caption. A bad index gives an empty caption, and
    // SetPageCaption then ignores whatever comes back.
    TRenameTabDlg dialog(PageCaption(index), FArea->window());
    if (dialog.exec() == QDialog::Accepted) {
        SetPageCaption(index, dialog.NewName());
    }
}

void TMDIPager::TabContextMenu(const QPoint& pos) {
    QTabBar* bar = TabBar();
    // A click outside any tab gives -1 and shows no menu.
    const int index = bar == nullptr ? -1 : bar->tabAt(pos);
    if (index < 0) {
        return;
    }
    // The tab under the cursor becomes active before the menu opens, so the chosen command visibly
    // applies to it.
    SetActivePage(index);
    QMenu menu(bar);
    menu.setObjectName(QStringLiteral("pmChildTab"));
    QAction* close = menu.addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("actCloseTab"));
    QAction* rename = menu.addAction(QStringLiteral("Rename"));
    rename->setObjectName(QStringLiteral("actRenameTab"));
    QAction* chosen = menu.exec(bar->mapToGlobal(pos));
    if (chosen == close) {
        ClosePage(index);
    } else if (chosen == rename) {
        RenamePage(index);
    }
}

void TMDIPager::ShowAsTabs() {
    FArea->setViewMode(QMdiArea::TabbedView);
    FArea->setTabsClosable(true);
    FArea->setDocumentMode(true);
    for (QMdiSubWindow* window : Pages()) {
        // Maximising each window makes it fill the area as a tab page.
        window->showMaximized();
    }
    UpdateTabStrip();
}

void TMDIPager::ShowAsWindows() {
    if (FArea->viewMode() != QMdiArea::SubWindowView) {
        FArea->setViewMode(QMdiArea::SubWindowView);
    }
    for (QMdiSubWindow* window : Pages()) {
        window->showNormal();
    }
    UpdateTabStrip();
}

void TMDIPager::Cascade() {
    ShowAsWindows();
    FArea->cascadeSubWindows();
}

void TMDIPager::TileHorizontally() {
    // Qt::Vertical stacks the windows one above another, each spanning the full width.
    Tile(Qt::Vertical);
}

void TMDIPager::TileVertically() {
    Tile(Qt::Horizontal);
}

void TMDIPager::Tile(Qt::Orientation direction) {
    ShowAsWindows();
    const auto pages = Pages();
    if (pages.empty()) {
        return;
    }
    const QRect area = FArea->viewport()->rect();
    const int count = static_cast<int>(pages.size());
    const bool stacked = direction == Qt::Vertical;
    // The area is split evenly and any remainder is left unused. A 601-pixel-high viewport with 4
    // pages gives step 150 and tops at 0, 150, 300 and 450.
    const int step = (stacked ? area.height() : area.width()) / count;
    for (int i = 0; i < count; ++i) {
        pages[static_cast<size_t>(i)]->setGeometry(stacked ? QRect(0, i * step, area.width(), step)
                                                           : QRect(i * step, 0, step, area.height()));
    }
}

void TMDIPager::MinimizeAll() {
    ShowAsWindows();
    for (QMdiSubWindow* window : Pages()) {
        window->showMinimized();
    }
}

void TMDIPager::CloseActive() {
    // Does nothing when no sub-window is active.
    if (QMdiSubWindow* window = FArea->activeSubWindow()) {
        window->close();
    }
}

}  // namespace verrandel::ui
