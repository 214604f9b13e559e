// Shared fixture of the interpreter tests: a command host that records calls, and captured output.
#pragma once

#include "base/output.h"
#include "script/ast.h"
#include "script/interpreter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vnhost::script {

inline void PrintTo(const Value& value, std::ostream* out)
{
    *out << ast::typeName(value.type()) << " ";
    if (value.isArray()) {
        *out << "{";
        for (const std::string& element : value.asStringArray())
            *out << "\"" << element << "\" ";
        *out << "}";
    } else {
        *out << "\"" << value.asString() << "\"";
    }
}

/// A command host whose commands record their calls and return canned results.
class FakeCommandHost : public CommandHost {
public:
    struct Call {
        std::string name;
        std::vector<Value> args;
        SourceLocation where;
    };

    std::vector<Call> calls;
    std::map<std::string, Value> results; ///< every name here is a command
    std::set<std::string> failing; ///< fail after reporting an error of their own
    std::set<std::string> failingSilently; ///< fail without reporting anything

    bool hasCommand(const std::string& name) const override
    {
        return results.count(name) != 0 || failing.count(name) != 0
            || failingSilently.count(name) != 0;
    }

    bool runCommand(const std::string& name, const std::vector<Value>& args, Value& result,
        const SourceLocation& where) override
    {
        calls.push_back({name, args, where});
        if (failing.count(name) != 0) {
            output::error(name + ": the command refused its arguments");
            return false;
        }
        if (failingSilently.count(name) != 0)
            return false;
        result = results[name];
        return true;
    }
};

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest()
    {
        m_observer = output::addObserver([this](output::Kind kind, const std::string& text) {
            if (kind == output::Kind::Print)
                printed += text;
            else if (kind == output::Kind::Error)
                errors.push_back(text);
            else if (kind == output::Kind::Warning)
                warnings.push_back(text);
        });
    }
    ~ScriptTest() override { output::removeObserver(m_observer); }

    ExecResult run(const std::string& text, const std::string& source = "")
    {
        return interpreter().execute(text, source);
    }

    Interpreter& interpreter() { return *m_interpreter; }
    /// A new interpreter, without the variables and procedures of earlier runs.
    void resetInterpreter() { m_interpreter = std::make_unique<Interpreter>(host); }

    /// The value of a text that must run without error.
    Value valueOf(const std::string& text)
    {
        errors.clear();
        ExecResult result = run(text);
        EXPECT_TRUE(result.ok) << text << "\n" << errorText();
        return result.value;
    }

    /// The one error a text that must fail reports.
    std::string errorOf(const std::string& text, const std::string& source = "")
    {
        errors.clear();
        ExecResult result = run(text, source);
        EXPECT_FALSE(result.ok) << text;
        EXPECT_EQ(errors.size(), 1u) << text << "\n" << errorText();
        return errors.empty() ? std::string() : errors.back();
    }

    std::string errorText() const
    {
        std::string all;
        for (const std::string& error : errors)
            all += error + "\n";
        return all;
    }

    FakeCommandHost host;
    std::string printed;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

private:
    std::unique_ptr<Interpreter> m_interpreter = std::make_unique<Interpreter>(host);
    int m_observer = 0;
};

} // namespace vnhost::script
