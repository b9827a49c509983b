#pragma once
// The process-wide stores through which every subsystem reaches the application's factories.
// Filled once by the application object after construction and cleared when it is destroyed;
// none owns what it points to. A store is null while the object it names does not exist:
// callers check before use. Any layer may include this header.

namespace verrandel {

class TApp;
class TSessionObjectFactory;
class TDBObjectFactory;
class TDBConvertObjectFactory;

extern TApp* GApplication;
extern TSessionObjectFactory* GSessionObjectFactory;
extern TDBObjectFactory* GSourceDBObjectFactory;
extern TDBObjectFactory* GDestDBObjectFactory;
extern TDBConvertObjectFactory* GSourceConvertObjectFactory;
extern TDBConvertObjectFactory* GDestConvertObjectFactory;
// True when database readers render date and time values in their fixed standard text form.
extern bool GUseStandardDateTimeText;

// True when an application object exists and runs interactively (TApp::IsGUIMode).
bool AppIsGUIMode();

}  // namespace verrandel
