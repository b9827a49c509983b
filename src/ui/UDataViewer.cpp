/*
 * Holds the "View Data" dialog, whose Open runs a statement on a worker thread while a local event
 * loop keeps the window painting, then passes the open query to the model behind the result grid,
 * with toolbar navigation and an optional record count. Holds also the "Database Information"
 * dialog, which joins both sides' texts into one read-only memo that the Copy button puts on the
 * clipboard.
 */
#include "ui/UDataViewer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "metadata/UDBDictionary.h"
#include "ui/UResultGrid.h"

namespace verrandel::ui {

TViewDataForm::TViewDataForm(QWidget* parent)
    : QDialog(parent), FModel(new TQueryModel(this)), FGrid(new TResultGrid(this)), FCount(new QLabel(this)) {
    setObjectName(QStringLiteral("ViewDataForm"));
    setWindowTitle(QStringLiteral("View Data"));
    FGrid->setObjectName(QStringLiteral("grdData"));
    FGrid->SetModel(FModel);
    FCount->setObjectName(QStringLiteral("lblRecordCount"));
    auto* navigator = new QToolBar(this);
    navigator->setObjectName(QStringLiteral("navData"));
    navigator->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* first = navigator->addAction(QStringLiteral("First"));
    first->setObjectName(QStringLiteral("actFirst"));
    connect(first, &QAction::triggered, this, [this]() { FGrid->selectRow(0); });
    QAction* prior = navigator->addAction(QStringLiteral("Prior"));
    prior->setObjectName(QStringLiteral("actPrior"));
    connect(prior, &QAction::triggered, this,
            [this]() { FGrid->selectRow(std::max(0, FGrid->currentIndex().row() - 1)); });
    QAction* next = navigator->addAction(QStringLiteral("Next"));
    next->setObjectName(QStringLiteral("actNext"));
    connect(next, &QAction::triggered, this, [this]() {
        // Stepping past the loaded rows reads the next block first: with 50 rows loaded and row 49
        // current, row 50 >= 50 triggers fetchMore and row 50 is selected.
        const int row = FGrid->currentIndex().row() + 1;
        if (row >= FModel->rowCount() && FModel->canFetchMore({})) {
            FModel->fetchMore({});
        }
        FGrid->selectRow(std::min(row, FModel->rowCount() - 1));
    });
    navigator->addSeparator();
    navigator->addWidget(FCount);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(navigator);
    layout->addWidget(FGrid, 1);
    resize(800, 500);
}

TViewDataForm::~TViewDataForm() {
    // The query is released while the model and grid still exist.
    FModel->SetQuery(nullptr);
}

QString TViewDataForm::CountText() const {
    return FCount->text();
}

bool TViewDataForm::Open(TUniConnection& connection, TDBDictionary* dictionary, const std::string& sql) {
    // The earlier query is released before the new statement is opened.
    FModel->SetQuery(nullptr);
    FCount->clear();
    // Without a dictionary, counting is always tried.
    const bool count = dictionary == nullptr || dictionary->CanCountRecords(sql);
    auto query = std::make_unique<TUniQuery>(&connection);
    query->FetchRows = TQueryModel::KFetchRows;
    // FetchAll is off so that opening reads only the first block of FetchRows rows.
    query->SpecificOptions["FetchAll"] = "False";
    query->SetSql(sql);
    std::string error;
    bool counted = false;
    // The raw pointer handed to the worker stays valid: the unique_ptr lives in this frame, and
    // the frame waits for the thread before going on.
    TUniQuery* open = query.get();
    // The statement may take a while on a large table: it opens on a worker thread.
    QThread* worker = QThread::create([open, count, &error, &counted]() {
        try {
            open->RecordCountOnOpen = count;
            try {
                open->Open();
                counted = count;
            } catch (const std::exception&) {
                // Without counting the failure belongs to the statement itself and goes to the
                // outer catch; with counting, the open is retried once without the count.
                if (!count) {
                    throw;
                }
                open->RecordCountOnOpen = false;  // counting failed: show the rows without it
                open->Open();
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    QEventLoop loop;
    // Connected before start, so a fast worker's finished signal cannot be missed.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    worker->start();
    // ExcludeUserInputEvents keeps painting but drops clicks and keys while the statement opens.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop may end on finished before the thread has fully stopped; waiting makes the delete
    // that follows safe.
    worker->wait();
    delete worker;
    QApplication::restoreOverrideCursor();
    if (!error.empty()) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
        return false;
    }
    // counted is true only when the open that counted succeeded, so a failed count leaves the
    // label empty.
    if (counted) {
        FCount->setText(QStringLiteral("%1 Records").arg(query->RecordCount()));
    }
    // The model takes ownership of the query, which stays open on the caller's connection.
    FModel->SetQuery(std::move(query));
    FGrid->FitColumns();
    return true;
}

void TViewDataForm::ShowSql(TUniConnection& connection, TDBDictionary* dictionary, const std::string& sql) {
    if (Open(connection, dictionary, sql)) {
        exec();
    }
    // The query is closed once the modal dialog ends, and also when Open failed.
    FModel->SetQuery(nullptr);
}

TDBInfoDlg::TDBInfoDlg(const std::string& sourceInfo, const std::string& targetInfo, QWidget* parent)
    : QDialog(parent), FMemo(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("DBInfoDlg"));
    setWindowTitle(QStringLiteral("Database Information"));
    FMemo->setObjectName(QStringLiteral("memInfo"));
    FMemo->setReadOnly(true);
    QString text;
    // Each non-empty side becomes a bracketed header, its text without carriage returns, then a
    // blank line.
    if (!sourceInfo.empty()) {
        text += QStringLiteral("[Source DB]\n") +
                QString::fromStdString(sourceInfo).remove(QLatin1Char('\r')) + QStringLiteral("\n\n");
    }
    if (!targetInfo.empty()) {
        text += QStringLiteral("[Target DB]\n") +
                QString::fromStdString(targetInfo).remove(QLatin1Char('\r')) + QStringLiteral("\n\n");
    }
    FMemo->setPlainText(text);
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* close = toolBar->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("actClose"));
    connect(close, &QAction::triggered, this, &QDialog::accept);
    QAction* copy = toolBar->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("actCopy"));
    connect(copy, &QAction::triggered, this, [this]() { QApplication::clipboard()->setText(Text()); });
    for (QAction* action : toolBar->actions()) {
        // Each button is named after its action with the first three letters replaced: "actCopy"
        // becomes "btnCopy".
        toolBar->widgetForAction(action)->setObjectName(
            action->objectName().replace(0, 3, QStringLiteral("btn")));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(FMemo, 1);
    resize(460, 300);
}

QString TDBInfoDlg::Text() const {
    return FMemo->toPlainText();
}

}  // namespace verrandel::ui
