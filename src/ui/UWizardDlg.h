#pragma once
// The window of one wizard run: the list of all step captions on the left (the current step
// marked), one page per step in a stack, and Back / Next / Cancel. Back always shows the page
// before the current one in the list (also when the wizard was opened at a later step); what
// Next does is the wizard's decision (it validates and then shows a page).
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace verrandel::ui {

// A step page. Its object name is the step dialog's name ("TOpenTableDlg", ...), so that
// packages report a missing control as "Can not find '<control>' in '<page>'".
class TWizardDlg : public QWidget {
    Q_OBJECT
public:
    TWizardDlg(const char* name, QWidget* parent = nullptr);
    // Whether the window shows Next on this page (not on the last one).
    virtual bool HasNext() const { return true; }
    // Whether the window's Cancel closes the wizard from this page (the run page has its own).
    virtual bool HasCancel() const { return true; }
};

class TWizardWindow : public QDialog {
    Q_OBJECT
public:
    explicit TWizardWindow(QWidget* parent = nullptr);

    // Adds a page (owned by the window) under the step caption and comment.
    void AddPage(TWizardDlg* page, const QString& caption, const QString& comment);
    int PageCount() const;
    TWizardDlg* Page(int index) const;
    int CurrentIndex() const;
    // Shows the page at index, marks its step and takes its caption as the window title.
    void ShowStep(int index);
    // The previous page of the list; nothing on the first.
    void Back();

    // Called by Next with the current index; the wizard decides what follows.
    void SetNextHandler(std::function<void(int index)> handler) { FNextHandler = std::move(handler); }
    // Asked before the window closes (Cancel, the window's close box); false keeps it open.
    void SetCloseQuery(std::function<bool()> query) { FCloseQuery = std::move(query); }
    // Enables or disables the window's own navigation (during a run).
    void SetNavigationEnabled(bool enabled);

    QPushButton* BackButton() const { return FBack; }
    QPushButton* NextButton() const { return FNext; }
    QPushButton* CancelButton() const { return FCancel; }
    QListWidget* StepList() const { return FSteps; }

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateButtons();
    void FocusFirstControl(TWizardDlg* page);

    QListWidget* FSteps;
    QStackedWidget* FStack;
    QPushButton* FBack;
    QPushButton* FNext;
    QPushButton* FCancel;
    std::vector<QString> FCaptions;
    std::vector<QString> FComments;
    std::function<void(int)> FNextHandler;
    std::function<bool()> FCloseQuery;
    bool FNavigationEnabled = true;
    bool FClosing = false;
};

}  // namespace verrandel::ui
