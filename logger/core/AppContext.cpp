// The running program's context.
#include "logger/core/AppContext.h"

AppContext& App()
{
    static AppContext context;
    return context;
}
