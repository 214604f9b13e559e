// What MSyntax, MArgList and MArgParser hold.
#pragma once

#include "script/value.h"

#include <maya/MSyntax.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

class MSelectionList;

namespace vnhost {

/// A flat argument list: each item an Int, a Float or a String.
struct ArgListData {
    std::vector<script::Value> items;

    /// Appends a script value, flattening arrays into their elements and a vector into its
    /// three numbers.
    void append(const script::Value& value);
};

/// Whether a value is a flag: a string "-" followed by a letter.
bool isFlagText(const script::Value& value);

struct FlagSpec {
    std::string shortName; ///< with its dash
    std::string longName;
    std::vector<MSyntax::MArgType> args;
    bool multiUse = false;
    bool queryWithArgs = false;
    bool queryArgsOptional = false;
};

struct SyntaxData {
    std::vector<FlagSpec> flags;
    std::vector<MSyntax::MArgType> commandArgs;
    MSyntax::MObjectFormat objectFormat = MSyntax::kNone;
    unsigned int minObjects = 0;
    unsigned int maxObjects = UINT_MAX;
    bool selectionAsDefault = false;
    bool canQuery = false;
    bool canEdit = false;
    /// The command the host parses for; parse errors start with it.
    std::string commandName;

    /// The flag named by its short or long name, with or without the dash; null when none.
    const FlagSpec* findFlag(const std::string& name) const;
    FlagSpec* findFlag(const std::string& name);
};

/// A type's name in parse errors ("string", "number", ...).
std::string argTypeName(MSyntax::MArgType type);

struct FlagUse {
    unsigned int position = 0; ///< index of the flag in the argument list
    /// The arguments, type-checked: numbers as Float (Int for kLong, kUnsigned, kBoolean),
    /// names and strings as String.
    std::vector<script::Value> args;
};

struct ParseData {
    std::shared_ptr<SyntaxData> syntax;
    /// Uses of each flag, indexed as syntax->flags.
    std::vector<std::vector<FlagUse>> uses;
    std::vector<script::Value> commandArgs;
    std::vector<std::string> objects;
    /// The objects came from the active selection (no objects given).
    bool objectsFromSelection = false;
    /// The objects as scene items (MArgDatabase with the kSelectionList format).
    std::shared_ptr<MSelectionList> objectList;
    bool query = false;
    bool edit = false;

    const std::vector<FlagUse>* usesOf(const std::string& flag) const;
    const FlagSpec* specOf(const std::string& flag) const;
};

/// Parses `args` with `syntax`. On failure shows the error (prefixed by the syntax's command
/// name when it has one) and returns null.
std::shared_ptr<ParseData> parseArguments(
    const std::shared_ptr<SyntaxData>& syntax, const ArgListData& args);

} // namespace vnhost
