#pragma once
// The wizard half of the session object factory: which UI packages, controllers and step pages
// make up the wizard of a conversion type. Source and destination parts are looked up by item
// kind ("Table", "Query") and role ("SourceUIPackage", "SourceController", ...) and created by
// registered class name; a source registered as "ShowDataSourceUIPackage" /
// "ShowDataSourceController" is the data-preview wrapper around the part registered for the
// kind + "_Origin". Parts that depend on the shape of the conversion (one-to-one, many-to-one,
// many-to-many) have their own creators; a shape without registered creators raises
// "TConvertSessionObjectFactory.<operation> Error ConvertTypeOptions: <type text>". A later
// wizard (sets of tables) registers its pages, packages, controllers and shape creators here.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/UDataConvertController.h"

class QWidget;

namespace verrandel {
class TConvertTypeOptions;
}

namespace verrandel::ui {

class TWizardDlg;

// The shapes of a conversion; each may register its own creators.
enum class TConvertShape { OneToOne, ManyToOne, ManyToMany };

class TWizardObjectFactory {
public:
    using TPackageCreator = std::function<std::unique_ptr<TUIPackage>()>;
    using TControllerCreator = std::function<std::unique_ptr<TDataConvertController>()>;
    using TPageCreator = std::function<TWizardDlg*(QWidget* parent)>;
    // Shape-dependent creators get the factory (for kind lookups) and the type options.
    using TShapePackageCreator =
        std::function<std::unique_ptr<TUIPackage>(TWizardObjectFactory&, const TConvertTypeOptions&)>;
    using TShapeControllerCreator =
        std::function<std::unique_ptr<TDataConvertController>(TWizardObjectFactory&, const TConvertTypeOptions&)>;

    // The product's factory with every registration of the database-to-database wizards.
    static TWizardObjectFactory& Instance();

    void RegisterPackageClass(const std::string& name, TPackageCreator creator);
    void RegisterControllerClass(const std::string& name, TControllerCreator creator);
    void RegisterSource(const std::string& kind, const std::string& role, const std::string& className);
    void RegisterDest(const std::string& kind, const std::string& role, const std::string& className);
    // The page of a dialog kind ("Source", "Dest", "Summary", "Convert", ...) for an item kind;
    // "*" as item kind serves every kind without its own entry.
    void RegisterWizardDlg(const std::string& itemKind, const std::string& dlgKind, TPageCreator creator);
    void RegisterShapePackage(TConvertShape shape, const std::string& operation, TShapePackageCreator creator);
    void RegisterShapeController(TConvertShape shape, const std::string& operation, TShapeControllerCreator creator);

    // Class lookup by kind and role; errors as the session factory's lookups.
    std::string GetSourceTypeClass(const std::string& kind, const std::string& role) const;
    std::string GetDestTypeClass(const std::string& kind, const std::string& role) const;

    // "T" + name is the class; "Can not find class type: " + name when none is registered.
    std::unique_ptr<TUIPackage> NewPackageByName(const std::string& name) const;
    std::unique_ptr<TDataConvertController> NewControllerByName(const std::string& name) const;

    std::unique_ptr<TUIPackage> NewSourceUIPackage(const std::string& kind) const;
    std::unique_ptr<TDataConvertController> NewSourceController(const std::string& kind) const;
    std::unique_ptr<TUIPackage> NewDestUIPackage(const std::string& kind) const;
    std::unique_ptr<TDataConvertController> NewDestController(const std::string& kind) const;

    // Shape-dependent parts ("NewSourceAreaUIPackage", "NewDestAreaUIPackage",
    // "NewItemMapUIPackage", "NewExecuteUIPackage", "NewSourceSetController",
    // "NewDestSetController", "NewItemMapController", "NewExcuteController").
    std::unique_ptr<TUIPackage> NewShapePackage(const std::string& operation, const TConvertTypeOptions& type);
    std::unique_ptr<TDataConvertController> NewShapeController(const std::string& operation,
                                                               const TConvertTypeOptions& type);

    // By destination kind.
    std::unique_ptr<TUIPackage> NewFieldMapUIPackage(const std::string& destKind) const;
    std::unique_ptr<TDataConvertController> NewFieldMapController(const TConvertTypeOptions& type) const;
    std::unique_ptr<TUIPackage> NewPreviewUIPackage(const std::string& destKind) const;
    std::unique_ptr<TDataConvertController> NewPreviewController(const std::string& destKind) const;

    // The step page; "Error ItemType/DlgType: <item>/<dialog>" for a pair without one.
    TWizardDlg* NewWizardDlg(const std::string& itemKind, const std::string& dlgKind, QWidget* parent) const;
    // Whether the field map shows its NULLIF column (not in this product).
    bool ShowNullIfColumn() const { return false; }

private:
    static std::string Lookup(const std::map<std::string, std::map<std::string, std::string>>& table,
                              const std::string& side, const std::string& kind, const std::string& role);

    std::map<std::string, TPackageCreator> FPackages;
    std::map<std::string, TControllerCreator> FControllers;
    std::map<std::string, std::map<std::string, std::string>> FSource;  // role -> kind -> class
    std::map<std::string, std::map<std::string, std::string>> FDest;
    std::map<std::string, TPageCreator> FPages;  // item kind + "/" + dialog kind
    std::map<std::string, TShapePackageCreator> FShapePackages;  // shape + operation
    std::map<std::string, TShapeControllerCreator> FShapeControllers;
};

// The shape of type options; raises the operation's "Error ConvertTypeOptions" for none.
TConvertShape ShapeOf(const TConvertTypeOptions& type, const std::string& operation);

}  // namespace verrandel::ui
