// The result of the command that is running.
#include "command/commandResult.h"

#include "command/argValue.h"

#include <string>
#include <vector>

namespace vnhost {

// Holds the one result shared by whichever command is running and builds up arrays in it by
// appending. The first append fixes the array's element type, and later items widen it from int to
// float or turn it into text as needed. Nesting is handled by whoever saves and restores the
// shared value around a command.
script::Value& currentResult()
{
    static script::Value s_result;
    return s_result;
}

void appendResult(script::Value& result, const script::Value& item)
{
    using Type = script::Value::Type;
    const Type itemType = item.type();
    if (itemType == Type::StringArray) {
        // Each string is appended on its own, so an empty array leaves the result as it was, even
        // a scalar.
        for (const std::string& text : item.asStringArray())
            appendResult(result, script::Value(text));
        return;
    }
    switch (result.type()) {
    case Type::Empty:
        if (itemType == Type::Int)
            result = script::Value(std::vector<int>{std::get<int>(item.data())});
        else if (itemType == Type::Float)
            result = script::Value(std::vector<double>{std::get<double>(item.data())});
        else
            result = script::Value(std::vector<std::string>{argText(item)});
        return;
    case Type::Int:
    case Type::Float:
    case Type::String: {
        // Copied because the result is cleared next. Re-appending it to the empty result makes a
        // one-element array, and the second call then applies the array rules: 3 followed by 2.5
        // goes from [3] to [3.0, 2.5].
        const script::Value first = result;
        result = script::Value();
        appendResult(result, first);
        appendResult(result, item);
        return;
    }
    case Type::IntArray:
        if (itemType == Type::Int) {
            std::get<std::vector<int>>(result.data()).push_back(std::get<int>(item.data()));
            return;
        }
        if (itemType == Type::Float) {
            // The vector's element type changes, so a new one is built: [1, 2] with 2.5 becomes
            // [1.0, 2.0, 2.5].
            std::vector<double> widened = result.asFloatArray();
            widened.push_back(std::get<double>(item.data()));
            result = script::Value(std::move(widened));
            return;
        }
        break;
    case Type::FloatArray:
        if (itemType == Type::Int || itemType == Type::Float) {
            // An int is converted here, so a float array stays one whichever kind of number
            // arrives.
            std::get<std::vector<double>>(result.data()).push_back(item.asFloat());
            return;
        }
        break;
    case Type::StringArray:
        std::get<std::vector<std::string>>(result.data()).push_back(argText(item));
        return;
    default: break;
    }
    // Mixed kinds: everything as text.
    std::vector<std::string> texts;
    const std::vector<std::string> previous = result.asStringArray();
    texts.insert(texts.end(), previous.begin(), previous.end());
    texts.push_back(argText(item));
    result = script::Value(std::move(texts));
}

} // namespace vnhost
