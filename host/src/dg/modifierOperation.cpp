// The command runner for MDGModifier::commandToExecute.
#include "dg/modifierOperation.h"

namespace vnhost {

namespace {

ModifierCommandRunner g_runner = nullptr;

} // namespace

void setModifierCommandRunner(ModifierCommandRunner runner)
{
    g_runner = runner;
}

ModifierCommandRunner modifierCommandRunner()
{
    return g_runner;
}

} // namespace vnhost
