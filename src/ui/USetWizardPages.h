#pragma once
// The step pages of the wizards over sets of tables. As the other pages, they only lay out
// their controls under their object names; packages, views and controllers add the behaviour.
#include "ui/UWizardPages.h"

namespace verrandel::ui {

// Source set: schema, "Show Views", the schema's tables with Include and a data button,
// "Select All" / "Select None".
class TSelectSourceDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSelectSourceDBSchemaDlg(QWidget* parent = nullptr);
};

// Destination set: schema, its tables, "Import Type" (Replace, Append, Struct Only).
class TSelectDestDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSelectDestDBSchemaDlg(QWidget* parent = nullptr);
};

// Item map: one row per chosen source table with its destination table and field map.
class TItemMapDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TItemMapDlg(QWidget* parent = nullptr);
};

// Summary with the rows selection, errors to allow and log file, without a preview.
class TSimpleSummaryDlg : public TPreviewSummaryDlg {
    Q_OBJECT
public:
    explicit TSimpleSummaryDlg(QWidget* parent = nullptr);
};

// The run of a set: per-table grid, the bar of the current table and the bar of all tables,
// output, Stop / Save Session / View / Close.
class TOutputAllDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputAllDlg(QWidget* parent = nullptr);
};

}  // namespace verrandel::ui
