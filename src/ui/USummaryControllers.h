#pragma once
// The summary step: rows selection ("Convert Rows " All / Part, rows, skipped rows), the run
// options (errors to allow, log file) and the preview of the mapped rows.
#include <QPointer>

#include "ui/UDataConvertController.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;

namespace verrandel {
class TSourceOptions;
class TDestOptions;
}  // namespace verrandel

namespace verrandel::ui {

class TRowsModel;

class TConvertRowsSelectUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TConvertRowsSelectUIPackage"; }
    void Bind(QWidget* page) override;

    QComboBox* cbbConvertRows = nullptr;
    QSpinBox* edtConvertRows = nullptr;
    QLabel* lblSkipRows = nullptr;
    QSpinBox* edtSkipRows = nullptr;
};

class TConvertMiscUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TConvertMiscUIPackage"; }
    void Bind(QWidget* page) override;

    QSpinBox* edtErrorsToAllow = nullptr;
    QLineEdit* edtLogFile = nullptr;
    QAbstractButton* btnLogFile = nullptr;  // optional: choose the file
};

class TGridPreviewUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TGridPreviewUIPackage"; }
    void Bind(QWidget* page) override;

    QTableView* grdPreview = nullptr;
};

class TConvertRowsSelectView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TConvertRowsSelectView(TConvertRowsSelectUIPackage& package);
    // The row counts only for "Part".
    void UpdateEnabled();

private:
    TConvertRowsSelectUIPackage& FPackage;
};

// The log file name is taken when its editing ends: the file is created, or emptied after the
// person agreed when it already holds something; a name that cannot be created is reported and
// cleared.
class TConvertMiscView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TConvertMiscView(TConvertMiscUIPackage& package);

private:
    void LogFileChosen();
    TConvertMiscUIPackage& FPackage;
};

class TConvertRowsSelectController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TConvertRowsSelectController"; }
    void CreateView() override;
    void LoadFromOptions() override;
    void SaveToOptions() override;
};

class TConvertMiscController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TConvertMiscController"; }
    void CreateView() override;
    void LoadFromOptions() override;
    void SaveToOptions() override;
};

// The source's sample rows as they will be written: one column per source column headed by the
// destination field it goes to; columns that are not taken are hidden.
class TGridPreviewController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TGridPreviewController"; }
    // Shows the inner source options through the inner destination options' field list.
    void SetSides(TSourceSetOptions* source, TDestSetOptions* dest) override;
    void CreateView() override;
    void LoadFromOptions() override { RefreshPreview(); }
    void SourceChanged() override { RefreshPreview(); }
    void FieldMapChanged() override { RefreshPreview(); }
    void RefreshPreview();

private:
    TSourceOptions* FSource = nullptr;
    TDestOptions* FDest = nullptr;
    QPointer<TRowsModel> FModel;
};

// Whether the log file can be written (created when missing, never emptied): "" when it can,
// else the message naming the file and the reason.
std::string CheckLogFileWritable(const std::string& fileName);

}  // namespace verrandel::ui
