#pragma once
// The step pages of the conversion wizards. Each page only lays out its controls under their
// object names; the UI packages find them and the views and controllers give them behaviour.
#include "ui/UWizardDlg.h"

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QsciScintilla;

namespace verrandel::ui {

// Gives a page's control the object name its UI package binds it by.
template <class T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Source table: schema, "Show Views", table and a preview of at most 10 rows.
class TOpenTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenTableDlg(QWidget* parent = nullptr);
};

// Source query: the SQL editor with highlighting and a word-wrap toggle, "Show Data" and the
// preview grid.
class TOpenQueryDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenQueryDlg(QWidget* parent = nullptr);
};

// Destination table with its load type and update key, and the field map.
class TSetTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSetTableDlg(QWidget* parent = nullptr);
};

// Summary pages show the session's description above their controls.
class TSummaryDlg : public TWizardDlg {
    Q_OBJECT
public:
    using TWizardDlg::TWizardDlg;
    // The session description in memSummary.
    void ShowSummary(const std::string& description);
};

// Summary with the rows selection, errors to allow, log file and the preview of the mapped rows.
class TPreviewSummaryDlg : public TSummaryDlg {
    Q_OBJECT
public:
    explicit TPreviewSummaryDlg(QWidget* parent = nullptr);
};

// The run: progress bar, percent, status and notice labels, output, Stop / Save Session / View /
// Close.
class TConvertDlg : public TWizardDlg {
    Q_OBJECT
public:
    using TWizardDlg::TWizardDlg;
    bool HasNext() const override { return false; }
    bool HasCancel() const override { return false; }
};

// "Select All" / "Select None" under a grid with an Include column.
QHBoxLayout* NewSelectButtons(QWidget* parent);
// Parts every run page has: the output memo, and the row of Stop / Save Session / View / Close.
QPlainTextEdit* NewRunOutput(QWidget* page);
QHBoxLayout* NewRunButtons(QWidget* page);

class TOutputDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputDlg(QWidget* parent = nullptr);
};

}  // namespace verrandel::ui
