#include "services/voice/korean_speech_text.h"

#include <gtest/gtest.h>

namespace companion {
namespace {
TEST(KoreanSpeechText, placeholder) { EXPECT_EQ(sinoKorean(0), "영"); }
}  // namespace
}  // namespace companion
