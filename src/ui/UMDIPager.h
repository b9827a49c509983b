#pragma once
// The tabbed child-window area of the main window: a QMdiArea in tab mode whose tab strip
// ("pgcChild") is hidden while there is no child window. Closing a child activates the previous
// tab (the last one when the first was closed). The strip's context menu offers "Close" and
// "Rename" ("Rename Tab Name" dialog). The Window menu may switch the area to separate windows
// (cascade, tile) and back to tabs (arrange).
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabBar>
#include <vector>

namespace verrandel::ui {

// A tabbed child window; tells its pager when a close was accepted.
class TChildWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    using QMdiSubWindow::QMdiSubWindow;

signals:
    void Closed(QMdiSubWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;
};

class TMDIPager : public QObject {
    Q_OBJECT
public:
    // area is not owned; it is switched to tab mode.
    explicit TMDIPager(QMdiArea* area);

    // Adds child (the area takes ownership) maximised under a new tab with caption and
    // activates it. Returns the sub-window.
    QMdiSubWindow* Open(QWidget* child, const QString& caption);
    int GetPageCount() const;
    void SetActivePage(int index);
    int ActivePage() const;
    // Closes every child window, last first; false when one refused to close. Closed windows are
    // deleted from the event loop, so GetPageCount() drops a moment later.
    bool CloseAll();
    // Closes the child of the tab at index.
    void ClosePage(int index);
    // Shows the "Rename Tab Name" dialog for the tab at index.
    void RenamePage(int index);
    // Renames the tab at index and its child window; a blank name changes nothing.
    void SetPageCaption(int index, const QString& caption);
    QString PageCaption(int index) const;
    // The child windows in tab order.
    std::vector<QMdiSubWindow*> Pages() const;

    // The Window menu's commands.
    void ShowAsTabs();
    void Cascade();
    void TileHorizontally();
    void TileVertically();
    void MinimizeAll();
    void CloseActive();

    // Stops following the child windows (the area is being destroyed).
    void Detach() { FDetached = true; }

    QTabBar* TabBar() const;
    QMdiArea* Area() const { return FArea; }

signals:
    void PageCountChanged(int count);

private:
    void PageClosed(QMdiSubWindow* window);
    void TabContextMenu(const QPoint& pos);
    void UpdateTabStrip();
    void ShowAsWindows();
    // Separate windows one after another in direction (Qt::Vertical: stacked, each full width).
    void Tile(Qt::Orientation direction);

    QMdiArea* FArea;
    bool FDetached = false;
    std::vector<QMdiSubWindow*> FPages;  // tab order; removed when destroyed
};

}  // namespace verrandel::ui
