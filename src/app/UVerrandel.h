#pragma once
// The concrete application of this program.
#include "app/UDBToDB.h"

namespace verrandel {

class TVerrandel : public TDBToDB {
public:
    using TDBToDB::TDBToDB;

    // The application object, created and initialised on the first call from the process
    // arguments (TApp::SetProcessArguments). Throws EAbort when start-up was abandoned.
    static TVerrandel* Instance();
};

}  // namespace verrandel
