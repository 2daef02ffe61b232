/*
 * Checks CheckInflateResult and CheckDeflateResult: non-negative zlib codes come back unchanged,
 * negative codes throw the side's own error class, and a failure's message reads "error" when seen
 * through the common Exception base.
 */
#include "engine/codec/zlib_errors.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace tolmera::engine {
namespace {

TEST(ZlibErrors, NegativeResultsRaiseTheirSideSError) {
  // Z_NEED_DICT is positive in zlib, so it passes like Z_OK and Z_STREAM_END.
  for (int code : {Z_OK, Z_STREAM_END, Z_NEED_DICT}) {
    EXPECT_EQ(CheckInflateResult(code), code);
    EXPECT_EQ(CheckDeflateResult(code), code);
  }
  for (int code : {Z_STREAM_ERROR, Z_DATA_ERROR, Z_MEM_ERROR, Z_BUF_ERROR, Z_VERSION_ERROR}) {
    EXPECT_THROW(CheckInflateResult(code), EDecompressionError);
    EXPECT_THROW(CheckDeflateResult(code), ECompressionError);
  }
}

TEST(ZlibErrors, EveryFailureSaysError) {
  try {
    CheckInflateResult(Z_DATA_ERROR);
    FAIL();
  } catch (const EZlibError& e) {
    // Caught as the common classes the engine and the run know.
    const Exception& general = e;
    EXPECT_EQ(general.Message(), u"error");
  }
  EXPECT_EQ(ECompressionError().Message(), u"error");
}

}  // namespace
}  // namespace tolmera::engine
