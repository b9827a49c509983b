#pragma once
// "Map Fields": the field map of one source table of a many-to-many session, edited in a dialog
// with the grid of the destination-table step. TFieldsMapper aims the session's inner source
// and destination options at the pair, shows the stored map (or the automatic one when there
// is none) and returns the edited grid as a field-map text.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "ui/UWizardGrids.h"

namespace verrandel {
class TNItemSourceSetOptions;
class TNItemDestSetOptions;
}  // namespace verrandel

namespace verrandel::ui {

class TMapFieldsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMapFieldsDlg(QWidget* parent = nullptr);
    // Asked when OK is clicked; false keeps the dialog open.
    void SetAcceptCheck(std::function<bool()> check) { FAcceptCheck = std::move(check); }

private:
    std::function<bool()> FAcceptCheck;
};

class TFieldsMapper {
public:
    TFieldsMapper(TNItemSourceSetOptions& source, TNItemDestSetOptions& dest) : FSource(source), FDest(dest) {}

    // Shows the dialog for the pair with mapText (the stored map, "" for the automatic one);
    // on OK mapText becomes the edited map and true is returned. Throws when the source table
    // is not among the chosen ones or a side cannot be read.
    bool Edit(QWidget* parent, const std::string& sourceItem, const std::string& destItem, std::string& mapText);

private:
    TNItemSourceSetOptions& FSource;
    TNItemDestSetOptions& FDest;
};

// The field-map text of grid rows: "taken;source;field;format;0" per row joined with "|" (the
// format and field only of taken rows).
std::string FieldMapRowsToText(const std::vector<TFieldMapRow>& rows);

}  // namespace verrandel::ui
