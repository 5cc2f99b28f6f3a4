#!/usr/bin/env python3
"""Writes the starting corpus of every fuzz entry point into fuzz/corpus/<name>.

Seeds come from the project's own fixtures and resources, plus a few real files
made here (python3, ImageMagick, cwebp). Run once before the first fuzzing run;
tools/fuzz/run then merges what the fuzzers find. Existing files are kept.
"""
import base64
import gzip
import hashlib
import json
import os
import plistlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def put(name, data):
    if isinstance(data, str):
        data = data.encode()
    folder = os.path.join(CORPUS, name)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "seed-" + hashlib.sha1(data).hexdigest()[:16])
    if not os.path.exists(path):
        with open(path, "wb") as f:
            f.write(data)


def fixture(rel):
    with open(os.path.join(ROOT, rel), "rb") as f:
        return f.read()


def trimmed(value, keep=2):
    """The value with every list cut to its first `keep` entries."""
    if isinstance(value, dict):
        return {k: trimmed(v, keep) for k, v in value.items()}
    if isinstance(value, list):
        return [trimmed(v, keep) for v in value[:keep]]
    return value


# ---- JSON ----------------------------------------------------------------------
SMALL_REPLIES = ["comments.json", "constants.json", "feed_cards.json", "poi_constants.json", "post_info.json",
                 "store_items.json", "user_info.json", "tag_info.json"]
for name in SMALL_REPLIES:
    reply = json.loads(fixture("tests/fixtures/items/" + name))
    text = json.dumps(trimmed(reply), ensure_ascii=False, indent=1)
    put("json", text)
    put("reply_first", text)
for name in ["timeline.json", "messages.json", "discovery.json", "album_info.json", "rss_timeline.json"]:
    reply = json.loads(fixture("tests/fixtures/items/" + name))
    put("reply_first", json.dumps(trimmed(reply, 1), ensure_ascii=False))
for text in ['{"a":[1,-2,3.5,1e300,-0.0,true,false,null,"x\\u00e9\\ud83d\\ude00\\n\\/"]}', '[]', '{}',
             '[18446744073709551615, -9223372036854775808, 9223372036854775807, 1.7976931348623157e308]',
             '[0.1, 2.5e-308, 4.9e-324, 123456789012345678901234567890, 1.0, 100]',
             '"\\ud800"', '\ufeff{"bom":1}', '{"k":{"k":{"k":[[[[{"deep":[]}]]]]}}}', '[1,]', '{"a" 1}',
             '{"dup":1,"dup":2}', '"\\u0000 nul"', '[true  ,\tfalse,\r\nnull]']:
    put("json", text)

# ---- Property lists and the theme ----------------------------------------------
info = plistlib.loads(fixture("resources/Info.plist"))
put("property_list", fixture("resources/Info.plist"))
put("property_list", plistlib.dumps(info, fmt=plistlib.FMT_BINARY))
import datetime
sample = {"string": "text é 中", "int": -42, "big": 2**63 - 1, "real": 0.1, "bool": True, "false": False,
          "data": b"\x00\x01\xff", "date": datetime.datetime(2014, 12, 8, 1, 2, 3),
          "array": [1, "two", [3.0, {"four": 4}]], "empty": {}, "list": []}
put("property_list", plistlib.dumps(sample))
put("property_list", plistlib.dumps(sample, fmt=plistlib.FMT_BINARY))

theme = plistlib.loads(fixture("resources/RUXITheme.plist"))


def small_theme(value, depth=0):
    if isinstance(value, dict):
        items = list(value.items())[:6]
        return {k: small_theme(v, depth + 1) for k, v in items}
    if isinstance(value, list):
        return [small_theme(v, depth + 1) for v in value[:2]]
    return value


cut = small_theme(theme)
cut.setdefault("Root", {}).setdefault("A", {"Super": "|Root|B", "TextFont": {"Size": 13, "Bold": True}})
cut["Root"]["B"] = {"Super": "|Root|C", "NormalTextColor": {"R": 255, "G": 0, "B": 0, "A": 1}}
cut["Root"]["C"] = {"Super": "|Root|A", "Width": 10, "Height": 20,
                    "NormalImage": {"ImageName": "th_arrow_red_14", "LeftCapWidth": 3}}
put("theme", plistlib.dumps(cut))
put("theme", plistlib.dumps(cut, fmt=plistlib.FMT_BINARY))

# ---- Keyed archive ---------------------------------------------------------------


def node(v):
    if v is None:
        return {"t": "n"}
    if isinstance(v, bool):
        return {"t": "b", "v": v}
    if isinstance(v, int):
        return {"t": "i", "v": v} if v < 2**63 else {"t": "u", "v": str(v)}
    if isinstance(v, float):
        return {"t": "r", "v": v}
    if isinstance(v, str):
        return {"t": "s", "v": v.encode()}
    if isinstance(v, bytes):
        return {"t": "d", "v": v}
    if isinstance(v, datetime.datetime):
        return {"t": "D", "v": v.timestamp()}
    if isinstance(v, list):
        return {"t": "a", "v": [node(x) for x in v]}
    return {"t": "m", "v": [[k.encode(), node(x)] for k, x in v.items()]}


for tree in [{"name": "x", "null": None, "list": [1, 2**64 - 1, 2.5, True, b"\x00"], "when":
              datetime.datetime(2015, 1, 1, tzinfo=datetime.timezone.utc)}, [None, "", {}], "plain"]:
    put("keyed_archive", b"RUXIKA01" + plistlib.dumps({"version": 1, "root": node(tree)}, fmt=plistlib.FMT_BINARY))

# ---- URLs and templates ------------------------------------------------------------
BASE = "http://a/b/c/d;p?q"
for ref in ["g:h", "g", "./g", "g/", "/g", "//g", "?y", "g?y", "#s", "g#s", "g?y#s", ";x", "g;x", "", ".", "./",
            "..", "../", "../g", "../..", "../../", "../../g", "../../../g", "/./g", "/../g", "g.", ".g", "g..",
            "..g", "./../g", "./g/.", "g/./h", "g/../h", "g;x=1/./y", "g?y/./x", "g#s/../x", "http:g"]:
    put("url", BASE + "\n" + ref)
for line in ["https://user:pa%20ss@[::1]:8443/p/a%2Fb/c.mp3?x=1&y=%E4%B8%AD#frag\n../x?",
             "file:///tmp/a%20b/\nc", "mailto:someone@example.test\n#x", "http://api.example.test/api/feeds?count=20\n/api/posts/1",
             "HTTP://EXAMPLE.test:80\n//other.test:/x", "ruxi://open/post?id=p1\nuser/2"]:
    put("url", line)
for t in ["%@ 关注了你", "%@ liked %@'s post %%", "100%% %d %s %@", "%", "%%@", "%@%@%@%@\0a\nb\nc",
          "tail %\0only", "中文%@中文\0值\n"]:
    put("template", t)

# ---- HTTP --------------------------------------------------------------------------
for head in [
    "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 12\r\n"
    "Set-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\nX-Folded: one\r\n  two\r\n\r\n",
    "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n",
    "HTTP/1.0 302 Found\r\nLocation: http://example.test/\r\nContent-Length: 5\r\nContent-Length: 005\r\n\r\n",
    "HTTP/2 404\r\ncontent-encoding: gzip\r\ntransfer-encoding: chunked\r\n\r\n",
    "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\nBad Name: v\r\n: empty\r\n\r\n",
]:
    put("http_head", head)
for cookie in [
    "http://www.example.test/a/b\nsid=abc; Path=/; Domain=.example.test; Max-Age=3600; Secure; HttpOnly",
    "https://example.test/\nk=v; Expires=Wed, 09 Jun 2031 10:18:14 GMT\nx=\"quoted\"; Path=/a\nbad",
    "http://host.test/\nn=1; Domain=test\nm=2; Domain=host.test.; Expires=Sun, 06 Nov 1994 08:49:37 GMT",
    "http://127.0.0.1:8080/p\nsession=zz; Max-Age=0\nlong=1; Expires=Thu, 01-Jan-70 00:00:01 GMT",
]:
    put("set_cookie", cookie)


def jar(cookies):
    return json.dumps({"version": 1, "cookies": cookies}, indent=2)


far = 4102444800.0
put("cookie_jar", jar([{"name": "sid", "value": base64.b64encode(b"abc").decode(), "domain": ".example.test",
                        "path": "/", "expires": far, "secure": True, "httpOnly": True, "version": 0,
                        "originURL": "http://www.example.test/", "comment": "", "created": 1.5e9},
                       {"name": "k", "value": base64.b64encode(b"v=1").decode(), "domain": "host.test",
                        "path": "/a", "expires": far + 0.25, "secure": False, "httpOnly": False, "version": 1,
                        "originURL": "", "comment": "c", "created": 1.5e9}]))
put("cookie_jar", jar([{"name": "old", "value": "", "domain": "x.test", "path": "/", "expires": 1.0}]))
put("cookie_jar", "{\"version\":1,\"cookies\":{}}")
for challenge in [
    "\x00Basic realm=\"Test Realm\"",
    "\x01Digest realm=\"proxy@example.test\", qop=\"auth,auth-int\", algorithm=MD5, nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"",
    "\x02Digest realm=\"http-auth@example.org\", qop=\"auth\", algorithm=SHA-256, nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\", userhash=true",
    "\x04Digest realm=\"r\", nonce=\"n\", algorithm=MD5-sess, stale=true\nBasic realm=\"r2\"",
    "\x08NTLM\nNegotiate",
    "\x03Basic realm=\"a\\\"b\", charset=\"UTF-8\"",
]:
    put("auth_challenge", challenge)

# ---- gzip ----------------------------------------------------------------------------
body = json.dumps(trimmed(json.loads(fixture("tests/fixtures/items/comments.json")))).encode()
for data in [gzip.compress(body), gzip.compress(b""), zlib.compress(body), gzip.compress(b"a") + gzip.compress(b"b"),
             gzip.compress(b"x" * 5000), zlib.compress(bytes(range(256)) * 4, 9)]:
    put("gzip", data)
for first, data in [(0x00, gzip.compress(body)), (0x45, zlib.compress(body)), (0x81, gzip.compress(b"y" * 3000)),
                    (0x07, gzip.compress(body)[:-5]), (0xC3, gzip.compress(b"tail") + b"garbage")]:
    put("inflate_arrival", bytes([first]) + data)

# ---- Images ----------------------------------------------------------------------------
resources = os.path.join(ROOT, "resources")
pngs = sorted(f for f in os.listdir(resources) if f.endswith(".png"))
for f in [p for p in pngs if os.path.getsize(os.path.join(resources, p)) < 1500][:4]:
    put("image_png", fixture("resources/" + f))
with tempfile.TemporaryDirectory() as tmp:
    src = os.path.join(tmp, "src.png")
    subprocess.run(["convert", "-size", "7x5", "gradient:red-blue", src], check=True)
    put("image_png", open(src, "rb").read())
    made = [
        ("image_jpeg", ["convert", src, "-quality", "80", "a.jpg"], "a.jpg"),
        ("image_jpeg", ["convert", src, "-interlace", "JPEG", "b.jpg"], "b.jpg"),
        ("image_jpeg", ["convert", src, "-colorspace", "Gray", "c.jpg"], "c.jpg"),
        ("image_jpeg", ["convert", src, "-colorspace", "CMYK", "d.jpg"], "d.jpg"),
        ("image_gif", ["convert", src, "a.gif"], "a.gif"),
        ("image_gif", ["convert", "-delay", "10", src, "-rotate", "90", src, "-loop", "0", "b.gif"], "b.gif"),
        ("image_gif", ["convert", "-size", "3x3", "xc:none", "-fill", "red", "-draw", "point 1,1", "c.gif"], "c.gif"),
        ("image_png", ["convert", src, "-interlace", "PNG", "PNG48:i.png"], "i.png"),
        ("image_png", ["convert", src, "-colors", "4", "PNG8:p.png"], "p.png"),
        ("image_webp", ["cwebp", "-quiet", "-q", "70", src, "-o", "a.webp"], "a.webp"),
        ("image_webp", ["cwebp", "-quiet", "-lossless", src, "-o", "b.webp"], "b.webp"),
        ("image_webp", ["cwebp", "-quiet", "-alpha_q", "50", "-q", "50",
                        os.path.join(resources, pngs[0]), "-o", "c.webp"], "c.webp"),
    ]
    for name, cmd, out in made:
        subprocess.run(cmd, check=True, cwd=tmp)
        put(name, open(os.path.join(tmp, out), "rb").read())

# ---- Second-family replies ----------------------------------------------------------------


def envelope(response, status=200):
    return json.dumps({"meta": {"status": status, "msg": "", "request": "r1", "cost": 12, "host": "api1"},
                       "response": response}, ensure_ascii=False)


post = json.loads(fixture("tests/fixtures/items/post_info.json"))["response"]
put("reply_second", b"\x00" + envelope({"list": {"list": [{"id": "1", "name": "a"}, {"id": "2"}], "hasMore": True,
                                                         "nextCursorId": "c2"}}).encode())
put("reply_second", b"\x01" + envelope({"item": {"id": "9", "title": "t"}}).encode())
put("reply_second", b"\x00" + envelope(trimmed(post, 1)).encode())
put("reply_second", b"\x00" + envelope({}, 813).encode())
put("reply_second", b"\x02" + json.dumps({"meta": "bad", "response": []}).encode())
print("seeds written to", CORPUS)
