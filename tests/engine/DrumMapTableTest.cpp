/*
 * Checks the drum map on both sides of the build: the first test reads the table compiled into the
 * program, the other two run the CMake script that turns a CSV into C++ source. Those two build a
 * well-formed CSV in memory, damage it where a refusal is wanted, write it to a temporary folder
 * and judge the script by its exit code, its output and the file it leaves. They need cmake on the
 * search path.
 */
#include "engine/DrumMap.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The three steps up lead from this source file to tests/engine, then tests, then the root, so
// moving the file to another depth breaks the path to the script.
const juce::File repoRoot = juce::File(__FILE__).getParentDirectory().getParentDirectory().getParentDirectory();

// A well-formed table: node n, instrument k, step s holds (n * 7 + k * 3 + s) mod 256.
juce::StringArray validRows()
{
    juce::StringArray rows;
    juce::String header = "node,instrument";
    for (int s = 0; s < 32; ++s)
        header << ",s" << s;
    rows.add(header);
    for (int n = 0; n < 25; ++n)
        for (int k = 0; k < 3; ++k)
        {
            juce::String row;
            row << n << "," << k;
            for (int s = 0; s < 32; ++s)
                row << "," << (n * 7 + k * 3 + s) % 256;
            rows.add(row);
        }
    return rows;
}

// Replaces one field of one line of the table.
void setField(juce::StringArray& rows, int line, int field, const juce::String& text)
{
    // Node and instrument are fields 0 and 1, so step s is field s + 2.
    auto fields = juce::StringArray::fromTokens(rows[line], ",", "");
    fields.set(field, text);
    rows.set(line, fields.joinIntoString(","));
}

struct Result
{
    // -1 when cmake could not be started, otherwise the exit code of the process.
    int exitCode;
    juce::String output;
};

// Runs the drum-map generator as the build does at configure time.
Result runGenerator(const juce::File& csv, const juce::File& out)
{
    juce::ChildProcess process;
    const juce::StringArray args { "cmake", "-DZELTVESK_DRUM_MAP_CSV=" + csv.getFullPathName(),
                                   "-DZELTVESK_DRUM_MAP_OUT=" + out.getFullPathName(), "-P",
                                   repoRoot.getChildFile("cmake/DrumMap.cmake").getFullPathName() };
    if (! process.start(args))
        return { -1, "cmake could not be started" };
    // Reading lasts until the process closes its output, so it comes before the wait: a child
    // blocked on a full pipe would not finish.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    return { (int) process.getExitCode(), output };
}
}

TEST(DrumMapTable, CompiledTableHoldsTheNodeIndexAndPlausibleLevels)
{
    const uint8_t expectedIndex[5][5] {
        { 10, 8, 0, 9, 11 }, { 15, 7, 13, 12, 6 }, { 18, 14, 4, 5, 3 }, { 23, 16, 21, 1, 2 }, { 24, 19, 17, 20, 22 }
    };
    bool seen[25] {};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
        {
            EXPECT_EQ(drumMapNodeIndex[x][y], expectedIndex[x][y]);
            seen[drumMapNodeIndex[x][y]] = true;
        }
    // 25 cells that together reach 25 different nodes hold each node exactly once.
    for (bool s : seen)
        EXPECT_TRUE(s);
    // 25 nodes times 3 instruments times 32 steps, one byte per level.
    EXPECT_EQ(sizeof(drumMapNodes), 2400u);
    EXPECT_EQ(drumMapNodes[0], 255); // node 0, bass drum, step 0
}

TEST(DrumMapTable, GeneratorWritesTheRowsInNodeOrder)
{
    zeltvesk::test::ScopedTempFolder temp;
    const auto csv = temp.getFolder().getChildFile("map.csv");
    const auto out = temp.getFolder().getChildFile("map.cpp");
    // Windows line endings and a trailing blank line are accepted.
    ASSERT_TRUE(csv.replaceWithText(validRows().joinIntoString("\r\n") + "\r\n\r\n"));

    const auto result = runGenerator(csv, out);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto source = out.loadFileAsString();
    EXPECT_TRUE(
        source.contains("    0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,"
                        " // node 0, instrument 0\n"));
    // Node 24, instrument 2 starts at 24 * 7 + 2 * 3 = 174 and ends 31 higher at 205, still below
    // the wrap at 256.
    EXPECT_TRUE(
        source.contains("    174,175,176,177,178,179,180,181,182,183,184,185,186,187,188,189,190,191,192,193,194,"
                        "195,196,197,198,199,200,201,202,203,204,205, // node 24, instrument 2\n"));
    EXPECT_TRUE(source.contains("{ 24, 19, 17, 20, 22 },"));
}

TEST(DrumMapTable, GeneratorRefusesMissingOrMalformedTables)
{
    const struct
    {
        const char* what;
        std::function<void(juce::StringArray&)> damage;
    } cases[] {
        { "header", [](juce::StringArray& r) { r.set(0, r[0].replace("s31", "s32")); } },
        { "rows", [](juce::StringArray& r) { r.remove(75); } },
        { "extra row", [](juce::StringArray& r) { r.add(r[75]); } },
        { "value", [](juce::StringArray& r) { setField(r, 5, 7, "256"); } },
        { "text", [](juce::StringArray& r) { setField(r, 5, 7, "x"); } },
        { "negative", [](juce::StringArray& r) { setField(r, 5, 7, "-4"); } },
        { "fields", [](juce::StringArray& r) { r.set(9, r[9] + ",0"); } },
        { "order", [](juce::StringArray& r) { r.move(2, 3); } },
        { "node", [](juce::StringArray& r) { setField(r, 10, 0, "4"); } },
        { "empty", [](juce::StringArray& r) { r.clear(); } },
    };

    zeltvesk::test::ScopedTempFolder temp;
    const auto out = temp.getFolder().getChildFile("map.cpp");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto rows = validRows();
        c.damage(rows);
        const auto csv = temp.getFolder().getChildFile(juce::String(c.what).replace(" ", "_") + ".csv");
        ASSERT_TRUE(csv.replaceWithText(rows.joinIntoString("\n")));
        const auto result = runGenerator(csv, out);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.output.contains("Drum map:")) << result.output;
        // The cases share this output path, so a refusal must leave no file at all, not even a
        // partial one.
        EXPECT_FALSE(out.exists());
    }

    const auto result = runGenerator(temp.getFolder().getChildFile("missing.csv"), out);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.output.contains("not found")) << result.output;
}
