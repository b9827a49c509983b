/*
 * Builds the "Map Fields" dialog in code and runs one edit of the field map for a
 * source/destination pair. Edit selects the pair in the set options, parses the stored map text
 * into the inner options through the translator, and fills the grid either from those options or
 * from the automatic map. On OK it writes the grid back into the options and turns them into text.
 * FieldMapRowsToText renders grid rows straight into the same row format.
 */
#include "ui/UFieldsMapDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QHBoxLayout>

#include "platform/UErrors.h"
#include "session/UDestSetOptions.h"
#include "session/UFieldsMapStringTranslator.h"
#include "session/USourceSetOptions.h"
#include "ui/UFieldMapController.h"

namespace verrandel::ui {

TMapFieldsDlg::TMapFieldsDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMapFieldsDlg"));
    setWindowTitle(tr("Map Fields"));
    auto* grid = new QTableView(this);
    // These object names must match what TFieldMapUIPackage::Bind looks up. The dialog has no
    // cbMapColumns, so mapping always counts as on.
    grid->setObjectName(QStringLiteral("grdFields"));
    grid->setAlternatingRowColors(true);
    auto* selectAll = new QPushButton(tr("Select All"), this);
    selectAll->setObjectName(QStringLiteral("btnSelectAll"));
    auto* selectNone = new QPushButton(tr("Select None"), this);
    selectNone->setObjectName(QStringLiteral("btnSelectNone"));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        // OK is routed through the accept check, so a failed validation keeps the dialog open;
        // with no check set, OK accepts at once.
        if (!FAcceptCheck || FAcceptCheck()) {
            accept();
        }
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(selectAll);
    buttons->addWidget(selectNone);
    buttons->addStretch(1);
    buttons->addWidget(box);
    auto* root = new QVBoxLayout(this);
    root->addWidget(grid, 1);
    root->addLayout(buttons);
    resize(720, 460);
}

bool TFieldsMapper::Edit(QWidget* parent, const std::string& sourceItem, const std::string& destItem,
                         std::string& mapText) {
    const int index = FSource.IndexOfItem(sourceItem);
    if (index < 0) {
        throw EVerrandelError("Source item not chosen: " + sourceItem);
    }
    {
        TWaitCursor wait;
        FSource.SelectItem(index);
        FDest.SelectItem(destItem);
    }
    TFieldsMapStringTranslator translator;
    translator.SetSourceOptions(&FSource.Inner());
    translator.SetDestOptions(&FDest.Inner());

    TMapFieldsDlg dialog(parent);
    TFieldMapUIPackage package;
    package.Bind(&dialog);
    // false hides the NULLIF column, so SaveToOptions stores no NULLIF text for this dialog.
    TTableFieldMapController controller(false);
    controller.SetSides(&FSource, &FDest);
    controller.Init(&package);
    controller.Model().SetSourceHeader(QStringLiteral("Source Field"));
    bool stored = false;
    // An empty map text, or one the translator throws on, falls through to DestChanged, which
    // builds the automatic map.
    if (!mapText.empty()) {
        try {
            translator.FromText(mapText);
            stored = true;
        } catch (const std::exception&) {
            stored = false;  // an unreadable map is replaced by the automatic one
        }
    }
    if (stored) {
        // Not through LoadSessionOptions: the grid's model must not have its signals held.
        controller.LoadFromOptions();
    } else {
        controller.DestChanged();
    }
    // Capturing by reference holds because exec() returns before the controller goes out of scope.
    dialog.SetAcceptCheck([&controller] { return controller.Validate(); });
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    controller.SaveToOptions();
    // SaveToOptions has written the grid into the inner options, and the translator reads them
    // back as text.
    mapText = translator.ToText();
    return true;
}

std::string FieldMapRowsToText(const std::vector<TFieldMapRow>& rows) {
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TFieldMapRow& row = rows[i];
        if (i > 0) {
            text += "|";
        }
        // For rows {taken, "A", "X", "yyyy"} and {not taken, "B"} the result is
        // "-1;A;X;yyyy;0|0;B;;;0".
        text += row.Include ? "-1;" : "0;";
        text += row.Source + ";";
        text += row.Include ? row.Field + ";" + row.Format : std::string(";");
        text += ";0";
    }
    return text;
}

}  // namespace verrandel::ui
