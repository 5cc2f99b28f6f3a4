#include <gtest/gtest.h>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/URL.h"
#include "tests/support/TestSupport.h"

using fnd::URL;

TEST(URL, ComponentsOfValidStrings) {
  auto u = URL::parse("HTTP://user:p%40ss@Api.Example.com:8080/a/b%20c/file.tar.gz?x=1&y=%E9%95%BF#frag");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->scheme(), "http");
  EXPECT_EQ(u->host(), "Api.Example.com");
  EXPECT_EQ(u->port(), 8080);
  EXPECT_EQ(u->user(), "user");
  EXPECT_EQ(u->password(), "p@ss");
  EXPECT_EQ(u->rawPath(), "/a/b%20c/file.tar.gz");
  EXPECT_EQ(u->path(), "/a/b c/file.tar.gz");
  EXPECT_EQ(u->pathExtension(), "gz");
  EXPECT_EQ(u->lastPathComponent(), "file.tar.gz");
  EXPECT_EQ(u->query(), "x=1&y=%E9%95%BF");
  EXPECT_EQ(u->fragment(), "frag");
  EXPECT_EQ(u->absoluteString(), "HTTP://user:p%40ss@Api.Example.com:8080/a/b%20c/file.tar.gz?x=1&y=%E9%95%BF#frag");
  EXPECT_FALSE(u->isFileURL());

  auto plain = URL::parse("http://example.com");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->port());  // absent is not 80
  EXPECT_EQ(plain->path(), "");
  EXPECT_EQ(URL::parse("http://a/dir/")->path(), "/dir");
  EXPECT_EQ(URL::parse("http://a/")->path(), "/");
  EXPECT_EQ(URL::parse("http://[::1]:9/x")->host(), "::1");
  EXPECT_EQ(URL::parse("http://[::1]:9/x")->port(), 9);
  EXPECT_EQ(URL::parse("http://a:/x")->port(), std::nullopt);

  URL file = URL::fileURL("/tmp/a b/长.caf");
  EXPECT_TRUE(file.isFileURL());
  EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b/%E9%95%BF.caf");
  EXPECT_EQ(file.path(), "/tmp/a b/长.caf");
}

TEST(URL, InvalidStringsAreRefused) {
  const char* bad[] = {
      "",
      "http://a b.com/",
      "http://a.com/path with space",
      " http://a.com/",
      "http://a.com/长",
      "http://a.com/%zz",
      "http://a.com/%4",
      "http://a.com/100%",
      "http://a.com/a|b",
      "http://a.com/{x}",
      "http://a.com/\"q\"",
      "http://a.com/a#b#c",
      "http://a.com:80a/",
      "http://[zz]/",
      "http://a.com/^",
      "1http://a.com/",
      "http://a.com/\\x",
  };
  for (const char* s : bad) EXPECT_FALSE(URL::parse(s)) << s;
  const char* good[] = {"http://a.com/~user/it's(1)*!;a=b,c",
                        "mailto:x@y.z",
                        "/relative/path?q",
                        "g;x?y#s",
                        "http://a.com/?q=a/b?c",
                        "urn:isbn:123"};
  for (const char* s : good) EXPECT_TRUE(URL::parse(s)) << s;
}

TEST(URL, ResolvesTheReferenceExamples) {
  auto base = URL::parse("http://a/b/c/d;p?q");
  ASSERT_TRUE(base);
  const std::pair<const char*, const char*> cases[] = {
      // Normal examples.
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      // Abnormal examples.
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"http:g", "http:g"},
  };
  for (const auto& [ref, expected] : cases) {
    auto r = base->resolve(ref);
    ASSERT_TRUE(r) << ref;
    EXPECT_EQ(r->absoluteString(), expected) << ref;
  }
  EXPECT_FALSE(base->resolve("a b"));
  EXPECT_FALSE(URL::parse("relative/only")->resolve("g"));
}

TEST(URL, ResolutionAgreesWithPythonUrljoin) {
  const char* bases[] = {"http://h.com/api/v1/list?page=2", "https://h.com:8443/", "http://h.com",
                         "https://u@h.com/a/b/"};
  const char* refs[] = {"next?page=3",         "/login",    "../x/./y", "//cdn.h.com/img.png", "?only", "#top",
                        "https://other.org/z", "a/../../b", "./",       "%E9%95%BF/x"};
  std::string script = "import urllib.parse as u\n";
  std::string ours;
  for (const char* b : bases) {
    for (const char* r : refs) {
      script += std::string("print(u.urljoin('") + b + "','" + r + "'))\n";
      auto res = URL::parse(b)->resolve(r);
      ours += (res ? res->absoluteString() : std::string("<nil>")) + "\n";
    }
  }
  testsupport::TempDir dir;
  FILE* f = fopen(dir.file("j.py").c_str(), "w");
  fputs(script.c_str(), f);
  fclose(f);
  std::string theirs;
  ASSERT_EQ(testsupport::runCommand("python3 " + dir.file("j.py"), &theirs), 0);
  EXPECT_EQ(ours, theirs);
}

TEST(URL, PercentCodingAgreesWithPythonQuote) {
  const std::string samples[] = {"a b&c=d/e?f", "长 张三", "~-._!*'();:@+$,", "100%", "\"<>\\^`{|}"};
  // The samples travel to python as hex, one quoted line back per sample.
  std::string args;
  for (const std::string& s : samples) args += " " + fnd::hexLower(fnd::Bytes(s.begin(), s.end()));
  std::string theirs;
  ASSERT_EQ(testsupport::runCommand("python3 -c \"import urllib.parse as u,sys\nfor a in sys.argv[1:]: "
                                    "print(u.quote(bytes.fromhex(a),safe='/'))\"" +
                                        args,
                                    &theirs),
            0);
  std::string ours;
  for (const std::string& s : samples) {
    std::string encoded = fnd::percentEncode(s, "/");
    ours += encoded + "\n";
    EXPECT_EQ(fnd::percentDecode(encoded), s);
  }
  EXPECT_EQ(ours, theirs);
  EXPECT_EQ(fnd::percentEncode("a/b?c", fnd::kURLPathAllowed), "a/b%3Fc");
  EXPECT_FALSE(fnd::percentDecode("%E9%95"));  // cut UTF-8
  EXPECT_FALSE(fnd::percentDecode("%g0"));
  EXPECT_FALSE(fnd::percentDecode("abc%"));
  EXPECT_EQ(fnd::percentDecode("a+b%2B"), "a+b+");
}
