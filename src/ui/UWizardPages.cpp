/*
 * Builds the wizard's step pages as layouts only: every control is created with the object name
 * its UI package looks it up by, and no signals are connected or data filled here. Each
 * constructor stacks group boxes, grids and rows into a root QVBoxLayout set on the page, so Qt
 * parenting makes the page or its group box own every widget. The small helpers fix the common
 * look of labels, combos, grids, spin boxes and tool buttons. The free functions at the end give
 * other pages the same select buttons, output memo and run buttons. Renaming a control means the
 * lookup by its old name no longer finds it.
 */
#include "ui/UWizardPages.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace verrandel::ui {
namespace {

// The label is parented to the given widget and carries the lookup name.
QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    return Named(new QLabel(text, parent), name);
}

// NoInsert keeps text typed into an editable combo from being added as a new item, and a minimum
// of 18 characters keeps the width steady whatever items are loaded.
QComboBox* Combo(QWidget* parent, const char* name, bool editable) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->setEditable(editable);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(18);
    return combo;
}

// The last column stretches to fill the view, and rows are the font height plus 8 pixels, so a 16
// px font gives 24 px rows.
QTableView* Grid(QWidget* parent, const char* name) {
    auto* grid = Named(new QTableView(parent), name);
    grid->setAlternatingRowColors(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    return grid;
}

// QSpinBox defaults to a maximum of 99, which would cap row and error counts, so the range is
// widened to every non-negative int.
QSpinBox* Spin(QWidget* parent, const char* name) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(0, INT_MAX);
    spin->setMinimumWidth(110);
    return spin;
}

// The icon comes from the desktop theme; when the theme has no such icon the button shows its text
// only instead of leaving an empty icon slot.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text, const QString& hint,
                        const char* icon) {
    auto* button = Named(new QToolButton(parent), name);
    button->setText(text);
    button->setToolTip(hint);
    button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    return button;
}

}  // namespace

TOpenTableDlg::TOpenTableDlg(QWidget* parent) : TWizardDlg("TOpenTableDlg", parent) {
    auto* box = new QGroupBox(tr("Source Table"), this);
    auto* grid = new QGridLayout(box);
    // Row 0 holds schema and the Show Views box; the table combo below spans columns 1 and 2, and
    // only column 1 takes extra width.
    grid->addWidget(Label(box, "lblSourceSchema", tr("Schema")), 0, 0);
    grid->addWidget(Combo(box, "cbbSourceSchema", true), 0, 1);
    grid->addWidget(Named(new QCheckBox(tr("Show Views"), box), "chkShowViews"), 0, 2);
    grid->addWidget(Label(box, "lblSourceTable", tr("Table")), 1, 0);
    grid->addWidget(Combo(box, "cbbSourceTable", true), 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* root = new QVBoxLayout(this);
    root->addWidget(box);
    root->addWidget(Label(this, "lblMaxShow", tr("Max show 10 records in this grid")));
    // Stretch 1 gives the preview grid all spare height.
    root->addWidget(Grid(this, "grdData"), 1);
}

TOpenQueryDlg::TOpenQueryDlg(QWidget* parent) : TWizardDlg("TOpenQueryDlg", parent) {
    auto* editor = Named(new QsciScintilla(this), "edtSql");
    // The lexer is parented to the editor. The fixed font is set both as its default and for every
    // style, so highlighted and plain text share one monospace font.
    auto* lexer = new QsciLexerSQL(editor);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lexer->setDefaultFont(fixed);
    lexer->setFont(fixed);
    editor->setLexer(lexer);
    editor->setUtf8(true);
    // Margin 0 is sized to four digits and shows line numbers.
    editor->setMarginWidth(0, QStringLiteral("0000"));
    editor->setMarginLineNumbers(0, true);
    editor->setMinimumHeight(150);

    auto* tools = new QHBoxLayout;
    tools->addWidget(Label(this, "lblSql", tr("Query")));
    tools->addStretch(1);
    tools->addWidget(Named(new QCheckBox(tr("Word Wrap"), this), "chkWordWrap"));
    tools->addWidget(Named(new QPushButton(tr("Show Data"), this), "btnGetFields"));

    auto* root = new QVBoxLayout(this);
    root->addLayout(tools);
    // The editor and the preview grid split spare height 3 to 2.
    root->addWidget(editor, 3);
    root->addWidget(Label(this, "lblMaxShow", tr("Max show 10 records in this grid")));
    root->addWidget(Grid(this, "grdData"), 2);
}

TSetTableDlg::TSetTableDlg(QWidget* parent) : TWizardDlg("TSetTableDlg", parent) {
    auto* box = new QGroupBox(tr("Destination Table"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(Label(box, "lblDestSchema", tr("Schema")), 0, 0);
    // The destination schema is pick-only, while the table combo is editable so a name not in the
    // list can be typed.
    grid->addWidget(Combo(box, "cbbDestSchema", false), 0, 1);
    grid->addWidget(Label(box, "lblDestTable", tr("Table")), 1, 0);
    grid->addWidget(Combo(box, "cbbDestTable", true), 1, 1);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(
        ToolButton(box, "btnRefreshTables", tr("Refresh"), tr("Refresh Tables"), "view-refresh"));
    tableButtons->addWidget(
        ToolButton(box, "btnNewTable", tr("New Table..."), tr("Create New Table"), "document-new"));
    grid->addLayout(tableButtons, 1, 2);
    grid->addWidget(Label(box, "lblLoadType", tr("Load Type ")), 2, 0);
    auto* loadType = Combo(box, "cbbLoadType", false);
    // Append is item 0, so it is the load type a new page starts with.
    loadType->addItems({QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Update"),
                        QStringLiteral("Upsert")});
    grid->addWidget(loadType, 2, 1);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(Label(box, "lblUpdateKey", tr("Update Key")));
    keyRow->addWidget(Combo(box, "cbbUpdateKey", true), 1);
    grid->addLayout(keyRow, 2, 2);
    grid->setColumnStretch(1, 1);
    // Columns 1 and 2 share spare width equally, so the update key row grows with the combos.
    grid->setColumnStretch(2, 1);

    auto* mapBox = new QGroupBox(tr("Field Map"), this);
    auto* mapLayout = new QVBoxLayout(mapBox);
    mapLayout->addWidget(Grid(mapBox, "grdFields"), 1);
    // The select buttons are parented to the field map box and sit under its grid.
    mapLayout->addLayout(NewSelectButtons(mapBox));

    auto* root = new QVBoxLayout(this);
    root->addWidget(box);
    root->addWidget(mapBox, 1);
}

// Looks up memSummary by name, so a summary page without that memo ignores the call.
void TSummaryDlg::ShowSummary(const std::string& description) {
    if (auto* memo = findChild<QPlainTextEdit*>(QStringLiteral("memSummary"))) {
        memo->setPlainText(QString::fromStdString(description));
    }
}

TPreviewSummaryDlg::TPreviewSummaryDlg(QWidget* parent) : TSummaryDlg("TPreviewSummaryDlg", parent) {
    auto* summary = Named(new QPlainTextEdit(this), "memSummary");
    summary->setReadOnly(true);
    // The summary is capped at four text lines plus 16 pixels; a 15 px font gives 76 px.
    summary->setMaximumHeight(summary->fontMetrics().height() * 4 + 16);

    auto* box = new QGroupBox(tr("Options"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(Label(box, "lblConvertRows", tr("Convert Rows ")), 0, 0);
    auto* rows = Combo(box, "cbbConvertRows", false);
    rows->addItems({QStringLiteral("All"), QStringLiteral("Part")});
    grid->addWidget(rows, 0, 1);
    grid->addWidget(Spin(box, "edtConvertRows"), 0, 2);
    grid->addWidget(Label(box, "lblSkipRows", tr("Skip Rows")), 0, 3);
    grid->addWidget(Spin(box, "edtSkipRows"), 0, 4);
    grid->addWidget(Label(box, "lblErrorsToAllow", tr("Errors To Allow")), 1, 0);
    grid->addWidget(Spin(box, "edtErrorsToAllow"), 1, 1);
    grid->addWidget(Label(box, "lblLogFile", tr("Log File")), 2, 0);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(Named(new QLineEdit(box), "edtLogFile"), 1);
    logRow->addWidget(Named(new QToolButton(box), "btnLogFile"));
    // The log file button was created unnamed-inline above, so it is found again through its box
    // to give it the "..." text.
    box->findChild<QToolButton*>(QStringLiteral("btnLogFile"))->setText(QStringLiteral("..."));
    grid->addLayout(logRow, 2, 1, 1, 4);
    // Column 5 holds nothing and takes all spare width, keeping the option controls packed to the
    // left.
    grid->setColumnStretch(5, 1);

    auto* root = new QVBoxLayout(this);
    root->addWidget(Label(this, "lblSummary", tr("Summary")));
    root->addWidget(summary);
    root->addWidget(box);
    root->addWidget(Label(this, "lblPreview", tr("Preview")));
    root->addWidget(Grid(this, "grdPreview"), 1);
}

TOutputDlg::TOutputDlg(QWidget* parent) : TConvertDlg("TOutputDlg", parent) {
    auto* bar = Named(new QProgressBar(this), "pbConvert");
    bar->setTextVisible(false);
    auto* progress = new QHBoxLayout;
    progress->addWidget(bar, 1);
    auto* percent = Label(this, "lblPercent", QString());
    // The percent label is kept as wide as "100 %" plus 8 pixels, so the bar does not jump as the
    // percentage text grows.
    percent->setMinimumWidth(percent->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 8);
    progress->addWidget(percent);

    // Long status texts wrap instead of widening the window; the tooltip holds the whole text.
    auto* message = Label(this, "lblMessage", QString());
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setWordWrap(true);
    // An Ignored horizontal policy lets the layout shrink the label below its text width.
    message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* notice = Label(this, "lblNotify", QString());
    notice->setWordWrap(true);
    notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* root = new QVBoxLayout(this);
    root->addLayout(progress);
    root->addWidget(message);
    root->addWidget(notice);
    // The output memo takes all spare height between the status labels and the buttons.
    root->addWidget(NewRunOutput(this), 1);
    root->addLayout(NewRunButtons(this));
}

// The returned layout has no parent; the caller must add it to a layout, while the buttons already
// belong to the given widget. The trailing stretch keeps both buttons at the left.
QHBoxLayout* NewSelectButtons(QWidget* parent) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Named(new QPushButton(QObject::tr("Select All"), parent), "btnSelectAll"));
    buttons->addWidget(Named(new QPushButton(QObject::tr("Select None"), parent), "btnSelectNone"));
    buttons->addStretch(1);
    return buttons;
}

QPlainTextEdit* NewRunOutput(QWidget* page) {
    auto* output = Named(new QPlainTextEdit(page), "memOutput");
    output->setReadOnly(true);
    // The run output uses the system monospace font so columns of logged text line up.
    output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return output;
}

QHBoxLayout* NewRunButtons(QWidget* page) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Named(new QPushButton(QObject::tr("Stop"), page), "btnStop"));
    buttons->addWidget(Named(new QPushButton(QObject::tr("Save Session"), page), "btnSaveSession"));
    buttons->addWidget(Named(new QPushButton(QObject::tr("View"), page), "btnView"));
    buttons->addStretch(1);
    // The stretch before Close pushes it to the right end, apart from Stop, Save Session and View.
    auto* close = Named(new QPushButton(QObject::tr("Close"), page), "btnClose");
    close->setToolTip(QObject::tr("Close wizard and see import results"));
    buttons->addWidget(close);
    return buttons;
}

}  // namespace verrandel::ui
