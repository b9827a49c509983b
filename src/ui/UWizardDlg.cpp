/*
 * Builds the wizard window: a step list beside a stack of pages, above a Back / Next / Cancel row.
 * ShowStep keeps the list marking, the visible page, the window title, the buttons and the focus
 * in step with each other. AddPage appends the caption and comment to two vectors that line up
 * with the stack and the list by index. Next only passes the current index to the handler the
 * wizard set, while Back moves one page back by itself. While navigation is disabled, every way of
 * closing is refused; when it is enabled, the close query can still keep the window open.
 */
#include "ui/UWizardDlg.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace verrandel::ui {

// The name is taken as Latin-1 text and becomes the page's object name.
TWizardDlg::TWizardDlg(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
}

TWizardWindow::TWizardWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WizardWindow"));
    setSizeGripEnabled(true);
    FSteps = new QListWidget(this);
    FSteps->setObjectName(QStringLiteral("lstSteps"));
    // The list only shows progress: it takes no focus and allows no selection, so clicking it
    // never changes the page.
    FSteps->setFocusPolicy(Qt::NoFocus);
    FSteps->setSelectionMode(QAbstractItemView::NoSelection);
    FSteps->setSpacing(4);
    FSteps->setMaximumWidth(170);
    FSteps->setMinimumWidth(140);
    FStack = new QStackedWidget(this);
    FBack = new QPushButton(tr("< &Back"), this);
    FBack->setObjectName(QStringLiteral("btnBack"));
    FNext = new QPushButton(tr("&Next >"), this);
    FNext->setObjectName(QStringLiteral("btnNext"));
    // As the default button, Next is triggered by Enter on any page, which runs the wizard's Next
    // handler.
    FNext->setDefault(true);
    FCancel = new QPushButton(tr("Cancel"), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* body = new QHBoxLayout;
    body->addWidget(FSteps);
    body->addWidget(FStack, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FBack);
    buttons->addWidget(FNext);
    buttons->addWidget(FCancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(buttons);

    connect(FBack, &QPushButton::clicked, this, [this] { Back(); });
    // If no handler has been set, Next does nothing.
    connect(FNext, &QPushButton::clicked, this, [this] {
        if (FNextHandler) {
            FNextHandler(CurrentIndex());
        }
    });
    // Cancel goes through reject() and so through done(), where the run and close-query checks
    // apply.
    connect(FCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(860, 600);
}

void TWizardWindow::AddPage(TWizardDlg* page, const QString& caption, const QString& comment) {
    FStack->addWidget(page);
    FCaptions.push_back(caption);
    FComments.push_back(comment);
    // This first text has no marker or indent; ShowStep rewrites it in the marked layout.
    auto* item = new QListWidgetItem(caption + QStringLiteral("\n") + comment, FSteps);
    item->setFlags(Qt::ItemIsEnabled);
    // The first page added is shown at once so the title and buttons are set; pages added later
    // stay hidden until ShowStep reaches them.
    if (FStack->count() == 1) {
        ShowStep(0);
    }
}

int TWizardWindow::PageCount() const {
    return FStack->count();
}

TWizardDlg* TWizardWindow::Page(int index) const {
    return qobject_cast<TWizardDlg*>(FStack->widget(index));
}

int TWizardWindow::CurrentIndex() const {
    return FStack->currentIndex();
}

void TWizardWindow::ShowStep(int index) {
    // An out-of-range index is ignored.
    if (index < 0 || index >= FStack->count()) {
        return;
    }
    FStack->setCurrentIndex(index);
    // Each item's text is rebuilt from FCaptions and FComments, so those vectors must hold one
    // entry per list item, as AddPage keeps them.
    for (int i = 0; i < FSteps->count(); ++i) {
        QListWidgetItem* item = FSteps->item(i);
        QFont font = item->font();
        font.setBold(i == index);
        item->setFont(font);
        const QString marker = i == index ? QStringLiteral("\u25B6 ") : QStringLiteral("   ");
        item->setText(marker + FCaptions[i] + QStringLiteral("\n     ") + FComments[i]);
        item->setForeground(i == index ? palette().color(QPalette::Highlight) : palette().color(QPalette::Text));
    }
    setWindowTitle(FCaptions[index]);
    UpdateButtons();
    FocusFirstControl(Page(index));
}

void TWizardWindow::FocusFirstControl(TWizardDlg* page) {
    // The step's first control a person would tab to, so typing starts on the page shown.
    if (page == nullptr) {
        return;
    }
    // Walks the focus chain from the page until it wraps back to the page, skipping widgets that
    // are outside the page, disabled, hidden, or not reachable by Tab.
    for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TWizardWindow::Back() {
    if (CurrentIndex() > 0) {
        ShowStep(CurrentIndex() - 1);
    }
}

void TWizardWindow::SetNavigationEnabled(bool enabled) {
    FNavigationEnabled = enabled;
    UpdateButtons();
}

void TWizardWindow::UpdateButtons() {
    TWizardDlg* page = Page(CurrentIndex());
    FBack->setEnabled(FNavigationEnabled && CurrentIndex() > 0);
    // With an empty stack there is no page, and Next and Cancel stay visible.
    FNext->setVisible(page == nullptr || page->HasNext());
    FNext->setEnabled(FNavigationEnabled);
    FCancel->setVisible(page == nullptr || page->HasCancel());
    FCancel->setEnabled(FNavigationEnabled);
}

void TWizardWindow::done(int result) {
    // A nested call made while the base done() is running returns at once.
    if (FClosing) {
        return;
    }
    if (!FNavigationEnabled) {
        return;  // a run is going on: Stop first
    }
    // The close query is asked only when navigation is enabled; false keeps the dialog open.
    if (FCloseQuery && !FCloseQuery()) {
        return;
    }
    FClosing = true;
    QDialog::done(result);
    FClosing = false;
}

void TWizardWindow::closeEvent(QCloseEvent* event) {
    // The close box is refused during a run; otherwise the base handler goes on to close the
    // dialog.
    if (!FNavigationEnabled) {
        event->ignore();
        return;
    }
    event->accept();
    QDialog::closeEvent(event);
}

}  // namespace verrandel::ui
