// MArgDatabase: parsed arguments whose names resolve to scene items.
#include "base/output.h"
#include "command/activeSelection.h"
#include "command/argData.h"
#include "command/commandHost.h"
#include "command/selectionListData.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MSelectionList.h>
#include <maya/MSyntax.h>

namespace {

// Resolves the names in parsed arguments to scene items, on top of the parsing that MArgParser
// does. The constructor first lets the base fill m_data, then checks the selection-item arguments,
// then builds the object list if the syntax asks for one. A failure in either step drops m_data,
// and the getters then answer kFailure. Flag and command arguments stay stored as text and are
// resolved again on each get, while getObjects hands out the prepared list when there is one.
void setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
}

std::string prefix(const vnhost::ParseData& data)
{
    // The name in the syntax wins over that of the running command; with neither, messages go out
    // without a prefix.
    const std::string name = data.syntax->commandName.empty() ? vnhost::runningCommandName()
                                                              : data.syntax->commandName;
    return name.empty() ? std::string() : name + ": ";
}

// Adds what a name selects to `list`; reports a name that matches nothing.
MStatus addByName(
    const vnhost::ParseData& data, const std::string& name, MSelectionList& list, bool report)
{
    std::vector<vnhost::SelectionItem> items;
    std::string error;
    // Resolving goes into a separate vector, so `list` is unchanged when the name fails.
    const MStatus status = vnhost::resolveSelectionText(name, items, &error);
    if (!status) {
        if (report)
            vnhost::output::error(prefix(data) + error);
        return status;
    }
    for (const vnhost::SelectionItem& item : items)
        list.data().add(item);
    return MStatus::kSuccess;
}

// Every kSelectionItem argument must name something, so that the command fails before it runs.
bool checkSelectionItems(const vnhost::ParseData& data)
{
    const auto& flags = data.syntax->flags;
    // uses[f] belongs to flags[f]. A use can hold fewer arguments than the flag declares, as in
    // query mode, hence the bound on both sizes.
    for (size_t f = 0; f < flags.size(); ++f)
        for (const vnhost::FlagUse& use : data.uses[f])
            for (size_t a = 0; a < use.args.size() && a < flags[f].args.size(); ++a)
                if (flags[f].args[a] == MSyntax::kSelectionItem) {
                    // The list is thrown away; only whether the name resolves matters here.
                    MSelectionList scratch;
                    if (!addByName(data, use.args[a].asString(), scratch, true))
                        return false;
                }
    for (size_t a = 0; a < data.commandArgs.size(); ++a)
        if (data.syntax->commandArgs[a] == MSyntax::kSelectionItem) {
            MSelectionList scratch;
            if (!addByName(data, data.commandArgs[a].asString(), scratch, true))
                return false;
        }
    return true;
}

} // namespace

MArgDatabase::MArgDatabase() = default;

MArgDatabase::MArgDatabase(const MSyntax& syntax, const MArgList& argList, MStatus* ReturnStatus)
    : MArgParser(syntax, argList, ReturnStatus)
{
    // The base has already reported the error and set the status.
    if (!m_data)
        return;
    if (!checkSelectionItems(*m_data)) {
        m_data.reset();
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return;
    }
    // For other formats objectList stays null and getObjects resolves the names when asked.
    if (m_data->syntax->objectFormat != MSyntax::kSelectionList)
        return;
    auto list = std::make_shared<MSelectionList>();
    // The selection is copied as it is, without a detour through its names.
    if (m_data->objectsFromSelection) {
        *list = vnhost::activeSelection();
    } else {
        for (const std::string& name : m_data->objects) {
            if (!addByName(*m_data, name, *list, true)) {
                m_data.reset();
                setStatus(ReturnStatus, MStatus::kInvalidParameter);
                return;
            }
        }
    }
    m_data->objectList = std::move(list);
}

MArgDatabase::~MArgDatabase() = default;

// Looks at the first use of the flag only. Items are added to `result`, which is not cleared
// first.
MStatus MArgDatabase::getFlagArgument(
    const char* flag, unsigned int index, MSelectionList& result) const
{
    if (!m_data || !flag)
        return MStatus::kFailure;
    const std::vector<vnhost::FlagUse>* uses = m_data->usesOf(flag);
    if (!uses)
        return MStatus::kInvalidParameter;
    if (uses->empty() || index >= uses->front().args.size())
        return MStatus::kFailure;
    return addByName(*m_data, uses->front().args[index].asString(), result, true);
}

MStatus MArgDatabase::getCommandArgument(unsigned int index, MSelectionList& result) const
{
    if (!m_data || index >= m_data->commandArgs.size())
        return MStatus::kFailure;
    return addByName(*m_data, m_data->commandArgs[index].asString(), result, true);
}

MStatus MArgDatabase::getObjects(MSelectionList& result) const
{
    if (!m_data)
        return MStatus::kFailure;
    // Unlike the argument getters, this replaces what the list held. If a later name fails, the
    // items of the names before it stay in `result`.
    result.clear();
    if (m_data->objectList) {
        result = *m_data->objectList;
        return MStatus::kSuccess;
    }
    for (const std::string& name : m_data->objects) {
        const MStatus status = addByName(*m_data, name, result, true);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}
