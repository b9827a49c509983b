/*
 * Binds and drives the summary step's three parts. Each UI package finds its widgets on its page
 * by object name. Each controller copies values between its options and those widgets in
 * LoadFromOptions and SaveToOptions, while its view keeps widget enablement and the log-file
 * choice in step. TGridPreviewController rebuilds its grid from the options given by SetSides
 * whenever the source, the field map or the loaded options change.
 */
#include "ui/USummaryControllers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UDestOptions.h"
#include "session/USourceOptions.h"
#include "ui/UWizardGrids.h"

namespace verrandel::ui {

// The file is opened for appending with O_CREAT and without O_TRUNC, so an existing file keeps its
// contents and a missing one is created with owner-only permissions. The descriptor is closed at
// once, since only the success of the open matters.
std::string CheckLogFileWritable(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "Can not create log file \"" + fileName + "\": " + std::strerror(errno) +
               ", please select another file.";
    }
    ::close(fd);
    return {};
}

void TConvertRowsSelectUIPackage::Bind(QWidget* page) {
    FPage = page;
    cbbConvertRows = FindControl<QComboBox>(page, "cbbConvertRows");
    edtConvertRows = FindControl<QSpinBox>(page, "edtConvertRows");
    lblSkipRows = FindControl<QLabel>(page, "lblSkipRows");
    edtSkipRows = FindControl<QSpinBox>(page, "edtSkipRows");
}

void TConvertMiscUIPackage::Bind(QWidget* page) {
    FPage = page;
    edtErrorsToAllow = FindControl<QSpinBox>(page, "edtErrorsToAllow");
    edtLogFile = FindControl<QLineEdit>(page, "edtLogFile");
    // Only this lookup passes false, and the header marks btnLogFile as optional.
    btnLogFile = FindControl<QAbstractButton>(page, "btnLogFile", false);
}

void TGridPreviewUIPackage::Bind(QWidget* page) {
    FPage = page;
    grdPreview = FindControl<QTableView>(page, "grdPreview");
}

TConvertRowsSelectView::TConvertRowsSelectView(TConvertRowsSelectUIPackage& package) : FPackage(package) {
    // UpdateEnabled runs on every combo change and once here, so the page starts consistent before
    // any options are loaded.
    Wire(package.cbbConvertRows, &QComboBox::currentIndexChanged, [this] { UpdateEnabled(); }, "OnChange");
    UpdateEnabled();
}

void TConvertRowsSelectView::UpdateEnabled() {
    // The check compares the item text, not the index. Only the text "Part" enables the counts,
    // and any other text disables them.
    const bool part = SameText(FPackage.cbbConvertRows->currentText().toStdString(), "Part");
    FPackage.edtConvertRows->setEnabled(part);
    FPackage.edtSkipRows->setEnabled(part);
    FPackage.lblSkipRows->setEnabled(part);
}

TConvertMiscView::TConvertMiscView(TConvertMiscUIPackage& package) : FPackage(package) {
    Wire(package.edtLogFile, &QLineEdit::editingFinished, [this] {
        // editingFinished also fires when focus leaves an unchanged field, and isModified filters
        // those cases out. Resetting the flag keeps the same name from being handled twice.
        if (FPackage.edtLogFile->isModified()) {
            FPackage.edtLogFile->setModified(false);
            LogFileChosen();
        }
    }, "OnExit");
    Wire(package.btnLogFile, &QAbstractButton::clicked, [this] {
        // Overwrite confirmation is turned off because LogFileChosen already asks before emptying
        // a file that holds something.
        const QString chosen = QFileDialog::getSaveFileName(
            FPackage.edtLogFile->window(), tr("Log File"), FPackage.edtLogFile->text(),
            tr("Log files (*.log);;All files (*)"), nullptr, QFileDialog::DontConfirmOverwrite);
        if (!chosen.isEmpty()) {
            FPackage.edtLogFile->setText(chosen);
            LogFileChosen();
        }
    }, "OnClick");
}

void TConvertMiscView::LogFileChosen() {
    const std::string name = Trim(FPackage.edtLogFile->text().toStdString());
    if (name.empty()) {
        return;
    }
    struct stat info {};
    // A file counts as holding text only when it is a regular file larger than 2 bytes. A missing
    // file, a directory, or a file of 0 to 2 bytes is reset without asking.
    const bool holdsText = ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 2;
    try {
        if (!holdsText) {
            ResetSessionLogFile(name);
        } else if (AskWizardQuestion(FPackage.edtLogFile->window(),
                                     "The log file \"" + name + "\" is not empty. Empty it now?")) {
            ResetSessionLogFile(name);
        } else {
            const std::string problem = CheckLogFileWritable(name);
            if (!problem.empty()) {
                throw EFileError(problem);
            }
        }
    } catch (const std::exception& e) {
        ShowWizardMessage(FPackage.edtLogFile->window(), e.what());
        FPackage.edtLogFile->clear();
        FPackage.edtLogFile->setFocus();
    }
}

void TConvertRowsSelectController::CreateView() {
    SetView(std::make_unique<TConvertRowsSelectView>(
        PackageAs<TConvertRowsSelectUIPackage>("TConvertRowsSelectUIPackage")));
}

// Index 1 is taken to be the "Part" item, matching the text check in UpdateEnabled.
void TConvertRowsSelectController::LoadFromOptions() {
    auto& options = OptionsAs<TConvertRowsSelectOptions>("TConvertRowsSelectOptions");
    auto& package = PackageAs<TConvertRowsSelectUIPackage>("TConvertRowsSelectUIPackage");
    package.cbbConvertRows->setCurrentIndex(options.IsPart() ? 1 : 0);
    package.edtConvertRows->setValue(options.LoadRows);
    package.edtSkipRows->setValue(options.SkipRows);
    // setCurrentIndex emits no change when the index is already set, so the spin boxes are brought
    // in step explicitly here.
    static_cast<TConvertRowsSelectView*>(View())->UpdateEnabled();
}

void TConvertRowsSelectController::SaveToOptions() {
    auto& options = OptionsAs<TConvertRowsSelectOptions>("TConvertRowsSelectOptions");
    auto& package = PackageAs<TConvertRowsSelectUIPackage>("TConvertRowsSelectUIPackage");
    options.LoadRowsType = package.cbbConvertRows->currentText().toStdString();
    const bool part = options.IsPart();
    // Outside "Part", both counts are stored as 0, whatever the disabled spin boxes still show.
    options.LoadRows = part ? package.edtConvertRows->value() : 0;
    options.SkipRows = part ? package.edtSkipRows->value() : 0;
}

void TConvertMiscController::CreateView() {
    SetView(std::make_unique<TConvertMiscView>(PackageAs<TConvertMiscUIPackage>("TConvertMiscUIPackage")));
}

// Clearing the modified flag after loading keeps the loaded name from counting as an edit, so
// leaving the field does not trigger the emptying question.
void TConvertMiscController::LoadFromOptions() {
    auto& options = OptionsAs<TConvertMiscOptions>("TConvertMiscOptions");
    auto& package = PackageAs<TConvertMiscUIPackage>("TConvertMiscUIPackage");
    package.edtErrorsToAllow->setValue(options.ErrorsToAllow);
    package.edtLogFile->setText(QString::fromStdString(options.LogFile));
    package.edtLogFile->setModified(false);
}

void TConvertMiscController::SaveToOptions() {
    auto& options = OptionsAs<TConvertMiscOptions>("TConvertMiscOptions");
    auto& package = PackageAs<TConvertMiscUIPackage>("TConvertMiscUIPackage");
    options.ErrorsToAllow = package.edtErrorsToAllow->value();
    options.LogFile = Trim(package.edtLogFile->text().toStdString());
}

void TGridPreviewController::SetSides(TSourceSetOptions* source, TDestSetOptions* dest) {
    // Only the inner options are kept. A null side leaves its pointer null, and RefreshPreview
    // then does nothing.
    FSource = source == nullptr ? nullptr : &source->Inner();
    FDest = dest == nullptr ? nullptr : &dest->Inner();
}

void TGridPreviewController::CreateView() {
    auto& package = PackageAs<TGridPreviewUIPackage>("TGridPreviewUIPackage");
    // The model is parented to the grid, so it is deleted along with the grid, and the QPointer
    // then reads null, which RefreshPreview checks.
    FModel = new TRowsModel(package.grdPreview);
    package.grdPreview->setModel(FModel);
    package.grdPreview->horizontalHeader()->setStretchLastSection(false);
}

void TGridPreviewController::RefreshPreview() {
    if (FModel == nullptr || FSource == nullptr || FDest == nullptr) {
        return;
    }
    auto& package = PackageAs<TGridPreviewUIPackage>("TGridPreviewUIPackage");
    QTableView* grid = package.grdPreview;
    const std::vector<std::string>& columns = FSource->AllColumnNames;
    std::vector<std::string> headers = columns;
    // taken marks the source columns that some selected name resolves to. With no selected names,
    // every column is shown.
    std::vector<bool> taken(columns.size(), false);
    const bool all = FSource->SelectedColumnNames.empty();
    // Selection position k is the destination field index. Names that resolve to no column are
    // skipped. For example, selected [B, A] over columns [A, B, C] with fields ["x", ""] gives
    // headers [A, x, C]: A keeps its name because its field is empty, and C is hidden.
    for (size_t k = 0; k < FSource->SelectedColumnNames.size(); ++k) {
        const int column = FSource->IndexOfColumn(FSource->SelectedColumnNames[k]);
        if (column >= 0) {
            taken[static_cast<size_t>(column)] = true;
            const std::string field = FDest->FieldName(k);
            if (!field.empty()) {
                headers[static_cast<size_t>(column)] = field;
            }
        }
    }
    // At most the first 10 sample rows are copied.
    std::vector<std::vector<std::string>> rows(FSource->SampleRows.begin(),
                                               FSource->SampleRows.begin() +
                                                   static_cast<long>(std::min<size_t>(FSource->SampleRows.size(), 10)));
    FModel->SetRows(headers, rows, true);
    // Widths follow the text: characters times the font size, at most 200 pixels.
    const int fontSize = std::max(grid->font().pointSize(), 8);
    for (size_t c = 0; c < columns.size(); ++c) {
        // Takes the longest byte length among the header and the cells of the shown rows. A row
        // shorter than the column count adds nothing for the missing column.
        size_t chars = headers[c].size();
        for (const auto& row : rows) {
            if (c < row.size()) {
                chars = std::max(chars, row[c].size());
            }
        }
        const bool shown = all || taken[c];
        grid->setColumnHidden(static_cast<int>(c), !shown);
        if (shown) {
            // For example, 12 characters at size 9 give 12*9+8 = 116 pixels, while 30 characters
            // give 278, which is capped at 200. Hidden columns keep their width.
            grid->setColumnWidth(static_cast<int>(c), std::min(200, static_cast<int>(chars) * fontSize + 8));
        }
    }
}

}  // namespace verrandel::ui
