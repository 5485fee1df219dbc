// The running program's context.
#include "common/AppContext.h"

AppContext& App()
{
    static AppContext context;
    return context;
}
