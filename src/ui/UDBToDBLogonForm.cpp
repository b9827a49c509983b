/*
 * Hosts the source and target logon dialogs as two tabs of one dialog, each an embedded
 * TDBLogonForm in fumMultiLogon mode. Ok checks both sides and accepts only when both are
 * connected, otherwise it shows the missing side's tab with a prompt. Cancel is refused while
 * either side is connecting. Execute runs the dialog modally and reports whether both sides ended
 * up connected.
 */
#include "ui/UDBToDBLogonForm.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QShortcut>
#include <QVBoxLayout>

#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "dac/UUniConnection.h"
#include "ui/ULogonFormParts.h"

namespace verrandel::ui {

TDBToDBLogonForm::TDBToDBLogonForm(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DBToDBLogonForm"));
    setWindowTitle(QStringLiteral("Verrandel Logon"));
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("pgcDB"));
    // The recent-list role only separates the sides when they are different factories.
    const bool twoSides = source != nullptr && target != nullptr && source != target;
    FSource = NewPage(source, "tsSource", twoSides ? "Source" : "", " (Source)");
    FTarget = NewPage(target, "tsDest", twoSides ? "Dest" : "", " (Target)");
    // Pages are added source first, so tab 0 is the source and tab 1 the target.
    FSourcePage = FPages->widget(0);
    FTargetPage = FPages->widget(1);

    auto* ok = NewButton(this, "btConnect", QStringLiteral("Ok"));
    auto* cancel = NewButton(this, "btCancel", QStringLiteral("Cancel"));
    auto* help = NewButton(this, "btnHelp", QStringLiteral("Help"));
    connect(ok, &QPushButton::clicked, this, &TDBToDBLogonForm::Ok);
    connect(cancel, &QPushButton::clicked, this, &TDBToDBLogonForm::reject);
    connect(help, &QPushButton::clicked, this, [this]() {
        auto* page = FPages->currentIndex() == 0 ? FSource.get() : FTarget.get();
        if (page != nullptr) {
            page->ShowHelp();
        }
    });
    // Ctrl+Return is "Ok"; switching pages puts the focus on the page's connect button, so
    // Return connects the side shown.
    auto* okShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(okShortcut, &QShortcut::activated, this, &TDBToDBLogonForm::Ok);
    connect(FPages, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* form = index == 0 ? FSource.get() : FTarget.get()) {
            form->FocusConnect();
        }
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 1);
    layout->addLayout(buttons);
    resize(520, sizeHint().height());
}

TDBToDBLogonForm::~TDBToDBLogonForm() = default;

std::unique_ptr<TDBLogonForm> TDBToDBLogonForm::NewPage(TDBObjectFactory* factory, const char* pageName,
                                                        const char* role, const char* suffix) {
    auto* page = new QWidget(FPages);
    page->setObjectName(QString::fromLatin1(pageName));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<TDBLogonForm> form;
    QString caption = QString::fromLatin1(suffix).trimmed();
    if (factory != nullptr) {
        form = CreateLogonForm(factory->GetDBType(), page);
        // Clearing the window flags makes the logon dialog an ordinary child widget inside the tab
        // rather than a separate window.
        form->setWindowFlags(Qt::Widget);
        form->SetLogon(factory->GetLogon(), role);
        form->SetFormUseMode(fumMultiLogon);
        layout->addWidget(form.get());
        // The tab caption joins the provider name and the suffix, for example "MySQL (Source)";
        // without a factory it is just "(Source)".
        caption =
            QString::fromStdString(factory->GetConnection()->ProviderName) + QString::fromLatin1(suffix);
    }
    FPages->addTab(page, caption);
    return form;
}

void TDBToDBLogonForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The statuses are refreshed on every show, since the connections may have changed while the
    // dialog was hidden.
    for (auto* form : {FSource.get(), FTarget.get()}) {
        if (form != nullptr) {
            form->ShowConnectionStatus();
        }
    }
    if (auto* form = FPages->currentIndex() == 0 ? FSource.get() : FTarget.get()) {
        form->FocusConnect();
    }
}

void TDBToDBLogonForm::Ok() {
    const struct {
        TDBLogonForm* form;
        QWidget* page;
        const char* side;
    } sides[] = {{FSource.get(), FSourcePage, "source"}, {FTarget.get(), FTargetPage, "target"}};
    for (const auto& side : sides) {
        // The first side that has no form or is not connected stops Ok, for example "Please log on
        // to target Oracle"; with no form the type part is empty.
        if (side.form == nullptr || !side.form->IsConnected()) {
            FPages->setCurrentWidget(side.page);
            const std::string type = side.form != nullptr ? side.form->TypeName() : std::string();
            QMessageBox::information(
                this, QStringLiteral("Verrandel"),
                QString::fromStdString("Please log on to " + std::string(side.side) + " " + type));
            return;
        }
    }
    accept();
}

void TDBToDBLogonForm::reject() {
    if ((FSource && FSource->IsBusy()) || (FTarget && FTarget->IsBusy())) {
        return;
    }
    QDialog::reject();
}

bool TDBToDBLogonForm::Execute() {
    exec();
    // The result comes from the connections, not from exec, so cancelling after both sides
    // connected still returns true.
    return FSource != nullptr && FTarget != nullptr && FSource->IsConnected() && FTarget->IsConnected();
}

}  // namespace verrandel::ui
