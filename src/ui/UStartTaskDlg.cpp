/*
 * Builds the start dialog from the kTasks table. Each task yields a wizard link, a saved-session
 * link and a drop-down of recent session files. Every one of these reports through Choose, which
 * records an action or a file and accepts the dialog. The "Do not show on start" box writes its
 * setting as soon as it is toggled.
 */
#include "ui/UStartTaskDlg.h"

#include <QCommandLinkButton>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/UAppSettings.h"
#include "session/UConvertTypeOptions.h"
#include "session/UMruList.h"
#include "ui/UGuiErrors.h"

namespace verrandel::ui {
namespace {

// One row of the dialog. caption is the link text, and type selects the session-file setting whose
// recent list fills the drop-down. The two actions are the names later returned by ChosenAction,
// and name is appended to the object names of that row's widgets.
struct TTask {
    const char* caption;
    const char* type;
    const char* wizardAction;
    const char* sessionAction;
    const char* name;
};

constexpr TTask kTasks[] = {
    {"Import From Table", "TableToTable", "actTableToTable", "actTableToTableSession", "Table"},
    {"Import From Query", "QueryToTable", "actQueryToTable", "actQueryToTableSession", "Query"},
    {"Import All Tables", "TableSetToTableSet", "actTablesToTables", "actTablesToTablesSession", "AllTables"},
    {"Import Similar Tables", "TableSetToTable", "actTablesToTable", "actTablesToTableSession",
     "SimilarTables"},
};

}  // namespace

TStartTaskDlg::TStartTaskDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StartTaskDlg"));
    setWindowTitle(QStringLiteral("Start a task - Verrandel"));

    auto* wizards = new QGroupBox(QStringLiteral("Wizard"), this);
    wizards->setObjectName(QStringLiteral("grpWizard"));
    auto* wizardLayout = new QVBoxLayout(wizards);
    auto* sessions = new QGroupBox(QStringLiteral("Open Saved Session"), this);
    sessions->setObjectName(QStringLiteral("grpOpenSession"));
    auto* sessionLayout = new QGridLayout(sessions);
    int row = 0;
    // Each task takes one row of the session grid, with the open link in column 0 and the
    // recent-files button in column 1. row counts the tasks, so the stretch below lands after the
    // last one.
    for (const auto& task : kTasks) {
        auto* wizard = new QCommandLinkButton(QString::fromLatin1(task.caption), wizards);
        wizard->setObjectName(QStringLiteral("lnkWizard") + QString::fromLatin1(task.name));
        const std::string wizardAction = task.wizardAction;
        connect(wizard, &QCommandLinkButton::clicked, this,
                [this, wizardAction]() { Choose(wizardAction, {}); });
        wizardLayout->addWidget(wizard);

        auto* open = new QCommandLinkButton(QString::fromLatin1(task.caption), sessions);
        open->setObjectName(QStringLiteral("lnkSession") + QString::fromLatin1(task.name));
        const std::string sessionAction = task.sessionAction;
        connect(open, &QCommandLinkButton::clicked, this,
                [this, sessionAction]() { Choose(sessionAction, {}); });
        auto* recent = new QToolButton(sessions);
        recent->setObjectName(QStringLiteral("btnRecent") + QString::fromLatin1(task.name));
        recent->setArrowType(Qt::DownArrow);
        recent->setToolTip(QStringLiteral("Recent session files"));
        recent->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(recent);
        menu->setObjectName(QStringLiteral("pmRecent") + QString::fromLatin1(task.name));
        // files starts empty and is only filled when the task type has a session-file setting. A
        // type without one gets the disabled placeholder item below.
        std::vector<std::string> files;
        RunGuarded(this, [&]() {
            if (const auto setting = SessionFileSettingOf(task.type)) {
                files = TMruList(setting->RegistryGroup).Items();
            }
        });
        for (const auto& file : files) {
            QAction* item = menu->addAction(QString::fromStdString(file));
            // A recent file passes an empty action, so only ChosenFile is set.
            connect(item, &QAction::triggered, this, [this, file]() { Choose({}, file); });
        }
        if (files.empty()) {
            menu->addAction(QStringLiteral("(no recent session)"))->setEnabled(false);
        }
        recent->setMenu(menu);
        sessionLayout->addWidget(open, row, 0);
        sessionLayout->addWidget(recent, row, 1, Qt::AlignVCenter);
        ++row;
    }
    wizardLayout->addStretch(1);
    // The stretch goes into the row after the last task, which keeps the links packed at the top
    // of the group.
    sessionLayout->setRowStretch(row, 1);

    auto* notShow = new QCheckBox(QStringLiteral("Do not show on start"), this);
    notShow->setObjectName(QStringLiteral("chkNotShowOnStart"));
    // The box is the inverse of the ShowLaunch setting, so checked means the dialog is not shown
    // at start.
    notShow->setChecked(!TAppSettings::ShowLaunch());
    connect(notShow, &QCheckBox::toggled, this, [this](bool checked) {
        RunGuarded(this, [checked]() {
            // The setting is saved at once, so the choice persists even when the dialog is then
            // closed with Close.
            TAppSettings::SetShowLaunch(!checked);
            TAppSettings::SaveShowLaunch();
        });
    });
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(wizards, 1);
    groups->addWidget(sessions, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(notShow);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(bottom);
}

// Every caller passes an empty string for one of the two arguments, so at most one of action and
// file is set. Close rejects instead, leaving both empty.
void TStartTaskDlg::Choose(const std::string& action, const std::string& file) {
    FChosenAction = action;
    FChosenFile = file;
    accept();
}

}  // namespace verrandel::ui
