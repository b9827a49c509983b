#pragma once
// The session object factory: from a session's conversion type it decides which classes make up
// the session (options objects of both sides, item map), the executor and the log outputer.
// Source and destination parts are looked up by item kind ("Table", "Query") and role
// ("SourceOptions", "DestOptions", ...) in registration tables filled at construction, and
// created by class name through the class registry ("TableSourceOptions" designates the class
// registered as "TTableSourceOptions").
//
// The application creates one TDBToDBSessionObjectFactory at start-up and publishes it as
// GSessionObjectFactory. The wizard halves (UI packages, controllers, dialogs) live with the GUI.
#include <map>
#include <memory>
#include <string>

#include "platform/UNameValueList.h"
#include "session/UConvertTypeOptions.h"

namespace verrandel {

class TConvertSession;
class TDestOptions;
class TDestSetOptions;
class TItemMapOptions;
class TOutputer;
class TSessionExecutor;
class TSourceOptions;
class TSourceSetOptions;
class TTaskSession;

class TSessionObjectFactory {
public:
    virtual ~TSessionObjectFactory() = default;
    virtual bool IsSessionFile(const std::string& fileName) const = 0;
    virtual std::unique_ptr<TTaskSession> OpenSession(const std::string& fileName) = 0;
    virtual std::unique_ptr<TSessionExecutor> NewExecutor() = 0;
    virtual std::unique_ptr<TOutputer> NewOutputer(const std::string& logFileName) = 0;
};

class TConvertSessionObjectFactory : public TSessionObjectFactory {
public:
    ~TConvertSessionObjectFactory() override;

    bool IsSessionFile(const std::string& fileName) const override;
    std::unique_ptr<TTaskSession> OpenSession(const std::string& fileName) override;
    std::unique_ptr<TSessionExecutor> NewExecutor() override;
    std::unique_ptr<TOutputer> NewOutputer(const std::string& logFileName) override;

    TSessionFileSetting GetSessionFileSetting(const std::string& convertType) const;
    std::string GetConvertTypeOfExtension(const std::string& extension) const;
    std::unique_ptr<TConvertSession> NewSession(const TConvertTypeOptions& typeOptions);
    // "tables", "collections" or "files".
    static std::string GetSetItemsWord(const std::string& kind);

    std::string GetSourceTypeClass(const std::string& kind, const std::string& role) const;
    std::string GetDestTypeClass(const std::string& kind, const std::string& role) const;
    std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& kind) const;
    std::unique_ptr<TDataConvertModel> NewSourceSetChoiceOptions(const std::string& kind) const;
    std::unique_ptr<TDestOptions> NewDestOptions(const std::string& kind) const;
    std::unique_ptr<TDataConvertModel> NewDestSetContainOptions(const std::string& kind) const;

    // Shape-dependent creators; an invalid shape raises
    // "TConvertSessionObjectFactory.<operation> Error ConvertTypeOptions: <type description>".
    std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& typeOptions) const;

    virtual std::unique_ptr<TDataConvertModel> NewItemMapSourceColumnOptions(const std::string& kind) const = 0;
    virtual std::unique_ptr<TDataConvertModel> NewItemMapDestColumnOptions(const std::string& kind) const = 0;

protected:
    // Called by the derived constructor, in this order.
    virtual void RegisterExtensions() = 0;
    virtual void RegisterSessionFileSettings() = 0;
    virtual void RegisterClasses() = 0;
    void RegisterAll();

    TNameValueList FExtensions;                             // ".uld" = "TableToTable"
    std::map<std::string, TSessionFileSetting> FSettings;  // conversion type -> setting
    std::map<std::string, TNameValueList> FSourceClasses;  // role -> kind = class name
    std::map<std::string, TNameValueList> FDestClasses;    // role -> kind = class name
};

class TDBToDBSessionObjectFactory : public TConvertSessionObjectFactory {
public:
    TDBToDBSessionObjectFactory();

    std::unique_ptr<TDataConvertModel> NewItemMapSourceColumnOptions(const std::string& kind) const override;
    std::unique_ptr<TDataConvertModel> NewItemMapDestColumnOptions(const std::string& kind) const override;

protected:
    void RegisterExtensions() override;
    void RegisterSessionFileSettings() override;
    void RegisterClasses() override;
};

// GSessionObjectFactory as a conversion factory; throws EVerrandelError when none is set.
TConvertSessionObjectFactory& ConvertSessionObjectFactory();

}  // namespace verrandel
