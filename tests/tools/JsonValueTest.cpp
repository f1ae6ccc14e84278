// The tool tests' JSON reader: reading a text without building its values (check) must give the
// same verdict as building them (parse), and count every null at any depth, since the value sweep
// takes a null anywhere in an output for a result that is no finite number.
#include "tests/tools/JsonValue.h"

#include <gtest/gtest.h>

#include <string>

namespace ruv::test {
namespace {

TEST(JsonReader, CheckingAgreesWithParsingAndCountsEveryNull) {
    struct Case {
        std::string text;
        bool valid;
        int nulls;
    };
    const Case cases[] = {
        {R"({"a": 1, "b": [2.5, -3e2, {"c": "x\"y"}]})", true, 0},
        {"null", true, 1},
        {R"({"a": [1, null], "b": {"c": {"d": null}}, "e": null})", true, 3},
        {R"({"a": 1, "a": null})", true, 1}, // a repeated name still counts its null
        {"[]", true, 0},
        {"{}", true, 0},
        {R"({"a": 1,})", false, 0},
        {"[1, 2", false, 0},
        {R"({"a" 1})", false, 0},
        {"[1] 2", false, 0},
        {"", false, 0},
        {"true", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonParser checked(c.text);
        EXPECT_EQ(checked.check(), c.valid);
        JsonValue value;
        JsonParser parsed(c.text);
        EXPECT_EQ(parsed.parse(value), c.valid);
        if (c.valid) {
            EXPECT_EQ(checked.nulls(), c.nulls);
            EXPECT_EQ(parsed.nulls(), c.nulls);
        }
    }
}

} // namespace
} // namespace ruv::test
