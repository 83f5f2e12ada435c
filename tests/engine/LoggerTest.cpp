/*
 * Checks that each logging helper joins its arguments into a single message and records it at its
 * own level, using RecordingLogger to keep the lines in order.
 */
#include <gtest/gtest.h>

#include "RecordingLogger.h"

using namespace engine;

using Level = RecordingLogger::Level;

TEST(InstallLoggerTest, EachHelperComposesOneMessageAtItsOwnLevel)
{
    RecordingLogger logger;
    const std::string directory = "C:\\Program Files\\EA Games\\The Sims 4\\";
    logger.Info("Sims 4 Install Dir: ", directory);
    logger.Warning("Specified Sims 4 installation directory does not appear to be valid");
    logger.Error("Installer failed!: ", std::string("Unable to load the KLEM DLL"));
    logger.Simulation("Simulate: std::filesystem::rename");

    const std::vector<RecordingLogger::Line> expected = {
        Info("Sims 4 Install Dir: C:\\Program Files\\EA Games\\The Sims 4\\"),
        Warning("Specified Sims 4 installation directory does not appear to be valid"),
        Error("Installer failed!: Unable to load the KLEM DLL"),
        Simulation("Simulate: std::filesystem::rename"),
    };
    EXPECT_EQ(logger.lines, expected);
}

// The last piece is a char, not a string: it has to arrive as "." and not as its numeric code, 46.
TEST(InstallLoggerTest, PiecesAreJoinedWithNothingBetweenAndACharacterAddsOneCharacter)
{
    RecordingLogger logger;
    logger.Info("Further Information: Install Dir Valid? ", YesNo(true), ". Docs Dir Valid? ", YesNo(false), '.');
    // An ASSERT, because the next line indexes the first entry and must not run on an empty list.
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0], Info("Further Information: Install Dir Valid? Yes. Docs Dir Valid? No."));
}
