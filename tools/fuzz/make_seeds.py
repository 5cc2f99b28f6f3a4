#!/usr/bin/env python3
"""Writes the starting corpus of every fuzz entry point into fuzz/corpus/<name>.

Seeds come from the project's own fixtures and resources, plus a few real files
made here (python3, ImageMagick, cwebp). Run once before the first fuzzing run;
tools/fuzz/run then merges what the fuzzers find. Existing files are kept.
Names given on the command line (tools/fuzz/make_seeds.py web_page) limit the
writing to those entry points' folders.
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
ONLY = set(sys.argv[1:])


def put(name, data):
    if ONLY and name not in ONLY:
        return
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

# ---- The platform's keyed archives (sound choices) -----------------------------------


def keyed_archives():
    UID = plistlib.UID

    def cls(name, *chain):
        return {"$classname": name, "$classes": [name, *chain, "NSObject"]}

    def archive(objects, root=1):
        return plistlib.dumps({"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {"root": UID(root)},
                               "$objects": objects}, fmt=plistlib.FMT_BINARY)

    choice = {"BtnText": UID(2), "SelectionStyle": 0, "IsNew": False, "AudioType": 1, "AudioDuration": 3.5,
              "Tags": UID(3), "AtPerons": UID(6), "AudioFilterType": 9223372036854775807, "MaxLength": 300,
              "Message": UID(9), "LocalOriginalAudioPath": UID(10), "CustomSelector": UID(11), "$class": UID(12)}
    yield archive(["$null", choice, "Original", {"NS.objects": [UID(4), UID(5)], "$class": UID(7)}, "t1",
                   {"$class": UID(8)},
                   {"NS.objects": [UID(13)], "$class": UID(7)}, cls("NSArray"), cls("NSNull"), "失败",
                   "/var/mobile/Documents/RUXI_Publish_v1/1/1.caf", "uploadMusicButtonTouched",
                   cls("QVAudioFilterItem", "QVFilterItem"),
                   {"NS.keys": [UID(14)], "NS.objects": [UID(15)], "$class": UID(16)}, "id", "u2",
                   cls("NSDictionary")])
    # A date, mutable forms, a cycle through an array, a foreign class, a reference past the table.
    yield archive(["$null", {"When": UID(2), "Text": UID(4), "$class": UID(6)},
                   {"NS.time": 450000000.25, "$class": UID(3)}, cls("NSDate"),
                   {"NS.string": "m", "$class": UID(5)}, cls("NSMutableString"), cls("QVFilterItem")])
    yield archive(["$null", {"Loop": UID(2), "$class": UID(4)}, {"NS.objects": [UID(2)], "$class": UID(3)},
                   cls("NSArray"), cls("QVFilterItem")])
    yield archive(["$null", {"Url": UID(2), "$class": UID(4)}, {"NS.relative": "x", "$class": UID(3)},
                   cls("NSURL"), cls("QVFilterItem")])
    yield archive(["$null", {"Far": UID(40), "$class": UID(2)}, cls("QVFilterItem")])


for data in keyed_archives():
    put("keyed_archiver", data)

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
# ---- GIF frames, picture metadata and thumbnails ------------------------------------------


def gif_file(width, height, frames, palette=None, loop=True):
    """A GIF written here, frame by frame, with literal LZW codes (a clear code
    every 254 codes keeps them 9 bits wide). A frame is (left, top, w, h,
    pixels, disposal, delay, transparent or None, interlace); its rectangle may
    lie outside the canvas."""
    palette = palette or [(i, 255 - i, (i * 37) % 256) for i in range(256)]
    out = bytearray(b"GIF89a" + struct.pack("<HH", width, height) + bytes([0xF7, 0, 0]))
    for r, g, b in palette:
        out += bytes([r, g, b])
    if loop:
        out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for left, top, w, h, pixels, disposal, delay, transparent, interlace in frames:
        flags = (disposal << 2) | (1 if transparent is not None else 0)
        out += b"\x21\xf9\x04" + bytes([flags]) + struct.pack("<H", delay) + bytes([transparent or 0, 0])
        out += b"\x2c" + struct.pack("<HHHH", left, top, w, h) + bytes([0x40 if interlace else 0])
        codes = []
        for i, p in enumerate(pixels):
            if i % 254 == 0:
                codes.append(256)
            codes.append(p)
        codes.append(257)
        bits, nbits, data = 0, 0, bytearray()
        for c in codes:
            bits |= c << nbits
            nbits += 9
            while nbits >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            data.append(bits & 0xFF)
        out += b"\x08"
        for at in range(0, len(data), 255):
            block = data[at:at + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    return bytes(out + b"\x3b")


def frame(left, top, w, h, index=lambda x, y: 1, disposal=0, delay=10, transparent=None, interlace=False):
    return (left, top, w, h, [index(x, y) for y in range(h) for x in range(w)], disposal, delay, transparent,
            interlace)


for name in os.listdir(os.path.join(CORPUS, "image_gif")) if os.path.isdir(os.path.join(CORPUS, "image_gif")) else []:
    put("gif_frames", open(os.path.join(CORPUS, "image_gif", name), "rb").read())
every_disposal = gif_file(24, 16, [
    frame(0, 0, 24, 16, lambda x, y: (x + y) % 5, 1, 20),
    frame(4, 3, 10, 8, lambda x, y: 9 + x % 3, 2, 50, transparent=10, interlace=True),
    frame(8, 6, 12, 6, lambda x, y: 40 + y, 3, 7),
    frame(0, 0, 3, 3, lambda x, y: 200, 0, 0)])
put("gif_frames", every_disposal)
put("gif_frames", every_disposal[:len(every_disposal) * 2 // 3])  # cut inside a frame
put("gif_frames", gif_file(40, 30, [frame(0, 0, 40, 30, lambda x, y: x % 7),
                                    frame(25, 20, 200, 120, lambda x, y: 1 + (x // 3 + y) % 5, 2, transparent=3),
                                    frame(500, 400, 6, 6, lambda x, y: 99)]))  # frames past the canvas
put("gif_frames", gif_file(8000, 8000, [frame(i * 1000, i * 1000, 1, 1) for i in range(6)]))  # a huge canvas
put("gif_frames", gif_file(2048, 2048, [frame(0, 0, 2, 2)] * 3))  # at the canvas bound
put("gif_frames", b"")
put("gif_frames", b"GIF89a")
with tempfile.TemporaryDirectory() as tmp:
    subprocess.run(["convert", "-size", "20x12", "-delay", "4", "xc:red", "xc:lime", "xc:blue",
                    "-dispose", "previous", "(", "-size", "5x5", "xc:yellow", "-repage", "+3+2", ")",
                    "-loop", "0", "-layers", "optimize", "m.gif"], check=True, cwd=tmp)
    put("gif_frames", open(os.path.join(tmp, "m.gif"), "rb").read())

# Real photographs (the desktop backgrounds package, with their cameras' EXIF),
# made small, and the same with an orientation, GPS and an XMP packet written
# by exiftool.
PHOTOS = "/usr/share/backgrounds/mate/nature"
with tempfile.TemporaryDirectory() as tmp:
    for photo, size in [("Dune.jpg", "96x"), ("Storm.jpg", "64x"), ("Blinds.jpg", "80x")]:
        source = os.path.join(PHOTOS, photo)
        if not os.path.exists(source):
            continue
        small = os.path.join(tmp, "small-" + photo)
        subprocess.run(["convert", source, "-resize", size, "-quality", "50", small], check=True)
        put("exif_metadata", open(small, "rb").read())
        put("jpeg_thumbnail", bytes([0x0A]) + open(small, "rb").read())
    dune = os.path.join(tmp, "small-Dune.jpg")
    if os.path.exists(dune):
        for i, args in enumerate([["-Orientation=6", "-n"], ["-Orientation=8", "-n"],
                                  ["-GPSLatitude=30.25", "-GPSLatitudeRef=N", "-GPSLongitude=120.15",
                                   "-GPSLongitudeRef=E"],
                                  ["-XMP-crs:Exposure2012=+0.5", "-Orientation=3", "-n"]]):
            edited = os.path.join(tmp, "edited%d.jpg" % i)
            shutil.copy(dune, edited)
            subprocess.run(["exiftool", "-q", "-overwrite_original"] + args + [edited], check=True)
            put("exif_metadata", open(edited, "rb").read())
            put("jpeg_thumbnail", bytes([0x08 | (i % 8)]) + open(edited, "rb").read())
    src = os.path.join(tmp, "g.png")
    subprocess.run(["convert", "-size", "300x200", "gradient:navy-orange", src], check=True)
    for i, args in enumerate([["-quality", "70"], ["-interlace", "JPEG"], ["-colorspace", "Gray"],
                              ["-colorspace", "CMYK"], ["-resize", "31x17!"]]):
        out = os.path.join(tmp, "t%d.jpg" % i)
        subprocess.run(["convert", src] + args + [out], check=True)
        put("jpeg_thumbnail", bytes([i * 0x11]) + open(out, "rb").read())
    put("exif_metadata", open(os.path.join(tmp, "t0.jpg"), "rb").read())
    put("exif_metadata", open(src, "rb").read())
put("exif_metadata", b"Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00"
                     b"\x00\x00\x00\x00\x00\x00")

# ---- Content-Type charsets, PAC files, certificates ------------------------------------------
for content_type, body in [
        ("application/json; charset=utf-8", '{"meta":{"status":200},"response":{"name":"中文"}}'.encode()),
        ("text/html; charset=GBK", "<p>你好，世界</p>".encode("gbk")),
        ("text/plain;charset=\"ISO-8859-1\"", "café".encode("latin-1")),
        ("text/xml; Charset=UTF-16LE", "<a>ü</a>".encode("utf-16-le")),
        ("application/json;charset=x-unknown", b"{}"),
        ("  text/plain ; charset = big5 ; q=1", "繁體".encode("big5")),
        ("text/plain; charset=utf-8", b"\xef\xbb\xbfbom \xff bad"),
        ("image/gif", b"GIF89a"),
        ("text/plain; format=flowed; charset=windows-1252", b"\x93quoted\x94"),
        ("", b""),
]:
    put("content_type", content_type.encode() + b"\n" + body)

for script in [
        'function FindProxyForURL(url, host) {\n  if (isPlainHostName(host) || dnsDomainIs(host, ".example.test"))\n'
        '    return "DIRECT";\n  if (shExpMatch(url, "https:*")) return "PROXY secure.example.test:8443";\n'
        '  return "PROXY proxy.example.test:3128; SOCKS socks.example.test:1080; DIRECT";\n}\n',
        '// 代理设置\nfunction FindProxyForURL(url, host) { return "DIRECT"; }\n',
        '\ufefffunction FindProxyForURL(u, h) { return isInNet(myIpAddress(), "10.0.0.0", "255.0.0.0") ? '
        '"PROXY 10.0.0.1:80" : "DIRECT"; }\n']:
    put("pac_file", script)
put("pac_file", "// Caf\u00e9 proxy\nfunction FindProxyForURL(u, h) { return \"DIRECT\"; }\n".encode("latin-1"))
put("pac_file", b"")

system_certificates = "/etc/ssl/certs"
names = sorted(f for f in os.listdir(system_certificates) if f.endswith(".pem"))[:3] \
    if os.path.isdir(system_certificates) else []
for name in names:
    pem = open(os.path.join(system_certificates, name), "rb").read()
    put("certificate", pem)
    der = subprocess.run(["openssl", "x509", "-outform", "der"], input=pem, capture_output=True, check=True).stdout
    put("certificate", der)
put("certificate", fixture("resources/public_key.der"))
with tempfile.TemporaryDirectory() as tmp:
    key, cert = os.path.join(tmp, "k.pem"), os.path.join(tmp, "c.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                    "-keyout", key, "-out", cert, "-days", "30", "-subj", "/CN=api.example.test/O=Ruxi \u6d4b\u8bd5",
                    "-addext", "subjectAltName=DNS:api.example.test,IP:127.0.0.1"], check=True,
                   capture_output=True)
    put("certificate", open(cert, "rb").read())

# ---- The in-app web page: pages with their style sheets and pictures ---------------------------
# A page, then each resource after a line "@@ PATH [CONTENT-TYPE]" (fuzz/entries/web_page.cpp).
def web_input(page, *resources):
    out = page.encode() if isinstance(page, str) else page
    for path, body, *kind in resources:
        out += ("\n@@ " + path + (" " + kind[0] if kind else "") + "\n").encode()
        out += body.encode() if isinstance(body, str) else body
    return out


with tempfile.TemporaryDirectory() as tmp:
    pictures = {}
    for name, args in [("blue.png", ["-size", "120x80", "xc:blue"]), ("stripe.gif", ["-size", "8x8", "pattern:gray50"]),
                       ("photo.jpg", ["-size", "64x48", "gradient:navy-orange", "-quality", "60"]),
                       ("dot.webp", ["-size", "6x6", "xc:red"])]:
        out = os.path.join(tmp, name)
        if subprocess.run(["convert"] + args + [out], capture_output=True).returncode == 0:
            pictures[name] = open(out, "rb").read()
# The local service's own pages, as it writes them (tools/devserver/WebPages.cpp).
for title, paragraphs in [("申请Ruxi认证", ["认证帐号的名字旁有一个认证标记，让听众知道这是你本人。",
                                          "申请条件：发布过至少 10 条声音，近 30 天内有更新，头像与名字真实。"]),
                          ("签到规则", ["每天在一个频道签到一次，得 1 分；连续签到，每天多得 1 分，最多 7 分。"])]:
    body = "<h2 style=\"padding:0 20px\">" + title + "</h2>" + "".join(
        "<p style=\"padding:0 20px;line-height:24px\">" + p + "</p>" for p in paragraphs)
    put("web_page", web_input("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                              "</title></head><body style=\"margin:0;background-color:#ffffff;color:#333333;"
                              "font-size:16px\">" + body + "</body></html>"))
# A linked sheet, a link and a picture, as the web view's own test serves them.
put("web_page", web_input(
    "<!DOCTYPE html>\n<html><head><title>\n  Hello   Web </title>\n<link rel=\"stylesheet\" href=\"/style.css\">"
    "</head>\n<body style=\"margin:0\">\n<a href=\"/second\" class=\"go\">下一页</a>\n<h1 class=\"red\">标题</h1>\n"
    "<p>Some words of the page.</p><img src=\"blue.png\"><p id=\"after\">下面</p>\n</body></html>",
    ("/style.css", ".go { display: block; height: 60px; background-color: #00ff00; }\n"
                   ".red { color: #ff0000; font-size: 40px; margin: 0; }\n"),
    *([("/blue.png", pictures["blue.png"])] if "blue.png" in pictures else [])))
# Other charsets, and a reply that is not HTML.
put("web_page", web_input(b"", ("/", b"<html><head><title>caf\xe9</title></head><body>caf\xe9</body></html>",
                                 "text/html; charset=ISO-8859-1")))
put("web_page", web_input(b"", ("/", "<html><head><title>你好</title></head><body><p>你好，世界</p></body></html>"
                                 .encode("gbk"), "text/html; charset=GBK")))
put("web_page", web_input(b"", ("/", "<b>not bold</b>\n  第二行", "text/plain")))
# Tables, lists, imported sheets, backgrounds, a base address, and addresses
# of other schemes and hosts that are never loaded.
put("web_page", web_input(
    "<html><head><base href=\"http://page.test/sub/\"><style>@import url(\"../a.css\");\n"
    "body{margin:4px} td{border:1px solid #888} .bg{background:url(stripe.gif) repeat-x;height:30px}</style>"
    "<title>表格 &amp; 列表</title></head><body><table><thead><tr><th>名</th><th>数</th></tr></thead>"
    "<tbody><tr><td>一</td><td style=\"text-align:right\">1</td></tr><tr><td colspan=2>二三</td></tr></tbody>"
    "</table><ul><li>甲<ol><li>乙</li><li style=\"list-style-type:square\">丙</li></ol></li>"
    "<li style=\"list-style-type:circle\">丁</li></ul><div class=\"bg\"></div><pre>  a\tb\n c</pre>"
    "<img src=\"file:///etc/passwd\"><img src=\"http://other.test/x.png\"><img src=\"/photo.jpg\" width=32>"
    "<a href=\"javascript:alert(1)\">js</a> <a href=\"ruxizezazed://post?postId=1\">帖子</a>"
    "<p style=\"text-transform:uppercase;text-decoration:underline line-through\">upper <s>s</s> <u>u</u></p>"
    "<blockquote>引用</blockquote><hr><center>居中</center></body></html>",
    ("/a.css", "@import 'b.css';\nh1, p { color: rgba(10, 20, 30, 0.5); font-weight: bold }\n"
               "@media (max-width: 300px) { body { font-size: 12px } }\n"),
    ("/b.css", "li { margin-left: 2em; } .bg { border-radius: 4px; background-color: #eee }\n"),
    *[("/sub/stripe.gif" if name == "stripe.gif" else "/" + name, data) for name, data in pictures.items()]))

# ---- The application's own links and pushes ----------------------------------------------------
# A flags byte (fuzz/entries/url_handler.cpp: 1 signed in, 2 from outside, 4 back to the tabs first),
# then the link as the application's tests and conversations carry it.
for flags, link in [(3, "ruxizezazed://post?postId=p9001"), (2, "ruxizezazed://profile?userId=77"),
                    (3, "ruxizezazed://tag?tag=%E6%97%85%E8%A1%8C"), (3, "ruxizezazed://publish?tag=a&tag=b&x=1"),
                    (1, "ruxizezazed://publish?tag=%20%E9%9F%B3%E4%B9%90%20&tag=a,b&tag="),
                    (2, "ruxizezazed://publish?tag=c"), (3, "ruxizezazed://embedurl?url=http://h.example/p?a=b"),
                    (3, "ruxizezazed://embedurl?url=http%3A%2F%2Fh.example%2Fp%3Fa%3Db"),
                    (3, "ruxizezazed://embedurl?url=https://apps.example/app/1"),
                    (1, "ruxizezazed://embedurl?url=http://h.example/closesmartview"),
                    (3, "ruxizezazed://history"), (5, "ruxizezazed://playlist"), (3, "ruxizezazed://invite"),
                    (1, "ruxizezazed://bindmobile"), (2, "ruxizezazed://bindsina"), (3, "ruxizezazed://verifyFAQurl"),
                    (3, "ruxizezazed://dailyspank"), (2, "ruxizezazed://nothing-here"), (0, "ruxizezazed://user/7"),
                    (3, "ruxizezazedx://post?postId=1"), (2, "http://ruxizezazed/post?postId=1"),
                    (11, "profile?userId=9#top"), (8, "%70ost?postId=1")]:
    put("url_handler", bytes([flags]) + link.encode())
# A flags byte (fuzz/entries/push_payload.cpp: 1 signed in, 2 in the background, 4 tapped as it
# comes, 8 opened later, 16 the alert answered), then the dropped file as scripts/push writes it.
for flags, payload in [
        (1, '{"aps":{"alert":"新私信"},"type":"PrivateMessage"}'),
        (3, '{"aps":{"alert":"看看设置","badge":3},"type":"gotopage","param":{"apptitle":12}}'),
        (7, '{"type":"gotopage","param":{"apptitle":22}}'),
        (11, '{"aps":{"alert":"今天的热门","badge":4},"type":"gotopage","param":{"apptitle":19}}'),
        (17, '{"aps":{"alert":"看看新的设置"},"type":"gotopage","param":{"apptitle":12,"active":true}}'),
        (16, '{"aps":{"alert":"有新内容"},"type":"gotopage","param":{"apptitle":"10","appmsg":"77","active":true}}'),
        (7, '{"aps":{"alert":"有新内容"},"type":"GotoPage","param":{"apptitle":10,"appmsg":"77","active":false}}'),
        (7, '{"type":"gotopage","param":{"apptitle":16,"appmsg":"http://h.example/act?id=3"}}'),
        (7, '{"type":"gotopage","param":{"apptitle":31,"appmsg":"u|77"}}'),
        (7, '{"type":"gotopage","param":{"apptitle":35,"appmsg":"week"}}'),
        (7, '{"type":"gotopage","param":{"apptitle":4,"appmsg":"旅行"}}'),
        (17, '{"aps":{"alert":"打开网页"},"type":"web","param":{"apptitle":"看看","appmsg":"http://h.example/"}}'),
        (1, '{"aps":{"alert":"公告"},"type":"show","param":{"apptitle":"公告","appmsg":"明天维护"}}'),
        (1, '{"type":"debug","param":{"apptitle":"ON","appmsg":"调试"}}'),
        (1, '{"type":"ClearCache"}'),
        (1, '{"type":"uploadtest","param":{"apptitle":"http://h.example/upload"}}'),
        (7, '{"type":"like","fake":{"url":"http://h.example/ping?id=1"}}'),
        (3, '{"type":"privatemessage"}'),
        (1, '[1,2'), (3, '"just text"')]:
    put("push_payload", bytes([flags]) + payload.encode())

print("seeds written to", CORPUS)
