// The host-call check diagnostic.
#include "plugin/hostCheck.h"

#include <cstring>
#include <iostream>

void reportApiError(const MStatus& status, const char* file, int line)
{
    const char* name = std::strrchr(file, '/');
    name = name ? name + 1 : file;
    std::cerr << "\nAPI error detected in " << name << " at line " << line << "\n";
    std::cerr.flush();
    status.perror("");
}
