// The response head as the transport reads it, line by line.
#include <gtest/gtest.h>

#include "Platform/Net/ResponseHeadReader.h"

using net::ResponseHeadLine;

namespace {

struct LineCase {
  const char* line;
  ResponseHeadLine kind;
};

TEST(ResponseHeadReader, StatusLines) {
  const LineCase cases[] = {
      {"HTTP/1.1 200 OK\r\n", ResponseHeadLine::Status},
      {"HTTP/2 404\r\n", ResponseHeadLine::Status},
      {"HTTP/1.1 200 Fine\tthanks\r\n", ResponseHeadLine::Status},
      {"HTTP/1.1 99 Low\r\n", ResponseHeadLine::Malformed},
      {"HTTP/1.1 OK\r\n", ResponseHeadLine::Malformed},
      {"HTTP/1.1\r\n", ResponseHeadLine::Malformed},
      // Control characters inside a status line.
      {"HTTP/2 404\rength: 12\r\n", ResponseHeadLine::Malformed},
      {"HTTP/1.1 200 O\x01K\r\n", ResponseHeadLine::Malformed},
      {"HTTP/1.1 200 O\x7fK\r\n", ResponseHeadLine::Malformed},
  };
  for (const auto& c : cases) {
    net::HTTPMessageRef building;
    EXPECT_EQ(net::readResponseHeadLine(c.line, building), c.kind) << c.line;
    if (c.kind == ResponseHeadLine::Status) {
      ASSERT_NE(building, nullptr);
      EXPECT_EQ(building->statusLine().find_first_of("\r\n"), std::string::npos);
    }
  }
}

TEST(ResponseHeadReader, FieldsFoldsAndEnd) {
  net::HTTPMessageRef building;
  EXPECT_EQ(net::readResponseHeadLine("Stray: before status\r\n", building), ResponseHeadLine::Ignored);
  EXPECT_EQ(net::readResponseHeadLine("HTTP/1.1 200 OK\r\n", building), ResponseHeadLine::Status);
  EXPECT_EQ(net::readResponseHeadLine("X-A:  one \r\n", building), ResponseHeadLine::Field);
  EXPECT_EQ(net::readResponseHeadLine("\t two\r\n", building), ResponseHeadLine::Field);
  // A continuation holding NUL or CR is ignored, as a field value holding them is.
  EXPECT_EQ(net::readResponseHeadLine(std::string_view("  three\0\n", 9), building), ResponseHeadLine::Ignored);
  EXPECT_EQ(net::readResponseHeadLine("  fo\rur\r\n", building), ResponseHeadLine::Ignored);
  EXPECT_EQ(net::readResponseHeadLine(std::string_view("X-B: a\0b\r\n", 10), building), ResponseHeadLine::Ignored);
  EXPECT_EQ(net::readResponseHeadLine("Bad Name: v\r\n", building), ResponseHeadLine::Ignored);
  EXPECT_EQ(net::readResponseHeadLine("no colon\r\n", building), ResponseHeadLine::Ignored);
  EXPECT_EQ(net::readResponseHeadLine("Content-Length: 012\r\n", building), ResponseHeadLine::Field);
  EXPECT_EQ(net::readResponseHeadLine("Content-Length: 12\r\n", building), ResponseHeadLine::Field);
  EXPECT_EQ(net::readResponseHeadLine("\r\n", building), ResponseHeadLine::End);
  EXPECT_EQ(building->headerFieldValue("x-a"), "one two");
  EXPECT_TRUE(net::hasValidContentLength(*building));
  building->addHeaderField("Content-Length", "13");
  EXPECT_FALSE(net::hasValidContentLength(*building));
}

}  // namespace
