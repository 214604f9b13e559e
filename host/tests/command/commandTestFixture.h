// A fixture for command tests: a started session, an empty scene and undo queue for each test,
// and the error and warning lines the test produced.
#pragma once

#include "base/output.h"
#include "command/activeSelection.h"
#include "command/commandHost.h"
#include "command/undoQueue.h"
#include "dg/scene.h"
#include "dg/value.h"
#include "scene/session.h"
#include "script/interpreter.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vnhost::script {

/// Shows values in failure messages as the language prints them.
inline void PrintTo(const Value& value, std::ostream* out)
{
    if (!value.isArray()) {
        *out << "Value(" << value.asString() << ")";
        return;
    }
    *out << "Value{";
    const std::vector<std::string> items = value.asStringArray();
    for (size_t i = 0; i < items.size(); ++i)
        *out << (i ? ", " : "") << items[i];
    *out << "}";
}

} // namespace vnhost::script

namespace vnhost::testing {

/// Each test starts from a new scene in the default units with nothing selected and an empty,
/// enabled undo queue. Errors and warnings are collected; a test that does not look at them
/// (errors() / warnings() / takeErrors()) fails when any were shown.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startSession();
        UndoQueue::instance().flush();
        UndoQueue::instance().setEnabled(true);
        UndoQueue::instance().setMaxLength(UndoQueue::kDefaultLength);
        Scene::instance().clear();
        setActiveSelection(MSelectionList());
        MDistance::setUIUnit(MDistance::kCentimeters);
        MAngle::setUIUnit(MAngle::kDegrees);
        MTime::setUIUnit(MTime::kFilm);
        m_observer = output::addObserver([this](output::Kind kind, const std::string& text) {
            if (kind == output::Kind::Error)
                m_errors.push_back(text);
            else if (kind == output::Kind::Warning)
                m_warnings.push_back(text);
        });
        output::pushQuiet();
    }

    void TearDown() override
    {
        output::popQuiet();
        output::removeObserver(m_observer);
        if (!m_seen) {
            EXPECT_TRUE(m_errors.empty()) << "unexpected error: " << m_errors.front();
            EXPECT_TRUE(m_warnings.empty()) << "unexpected warning: " << m_warnings.front();
        }
        UndoQueue::instance().flush();
    }

    /// Runs script text as a user would type it; returns its value and whether it ran.
    script::ExecResult run(const std::string& text) { return interpreter().execute(text, ""); }
    /// Runs text that must succeed, and returns its value.
    script::Value ok(const std::string& text)
    {
        script::ExecResult result = run(text);
        EXPECT_TRUE(result.ok) << text << "\n  errors: " << joined(m_errors);
        return result.value;
    }
    /// Runs text that must fail, and returns the first error line it showed.
    std::string fails(const std::string& text)
    {
        const size_t before = m_errors.size();
        script::ExecResult result = run(text);
        EXPECT_FALSE(result.ok) << text;
        m_seen = true;
        return m_errors.size() > before ? m_errors[before] : std::string("<no error shown>");
    }

    const std::vector<std::string>& errors()
    {
        m_seen = true;
        return m_errors;
    }
    const std::vector<std::string>& warnings()
    {
        m_seen = true;
        return m_warnings;
    }
    std::vector<std::string> takeErrors()
    {
        m_seen = true;
        std::vector<std::string> taken;
        taken.swap(m_errors);
        return taken;
    }

    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

private:
    int m_observer = 0;
    bool m_seen = false;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
};

} // namespace vnhost::testing
