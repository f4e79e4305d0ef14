#!/usr/bin/env python3
"""Small music files for the tag tests, and mutagen's view of their tags.

  make FORMAT PATH            FORMAT: mp3 flac ogg opus m4a; a file without tags
  write PATH V23|V24|- KEY=VALUE...  tags through mutagen (artist title album date
                              comment genre), without padding; V23/V24 pick the
                              ID3v2 version
  read PATH                   the tags as JSON: field -> list of values, and for ID3v2
                              "version" and every COMM frame as [lang, desc, text]
  audio PATH                  SHA-256 of the audio payload: MPEG frames, FLAC frames,
                              Ogg packets but the comment header, MP4 samples
"""
import hashlib
import json
import math
import os
import struct
import subprocess
import sys
import tempfile

import mutagen
from mutagen import id3
from mutagen.flac import FLAC
from mutagen.mp4 import MP4
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis


def raw_pcm(path, seconds=0.5, rate=8000):
    n = int(seconds * rate)
    with open(path, "wb") as f:
        f.write(b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.07))) for i in range(n)))


def mpeg_frames(count=40):
    # MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding: 417 bytes a frame. The payload
    # never holds 0xFF, so no false frame sync, "TAG" or "ID3" can appear in it.
    out = bytearray()
    for i in range(count):
        out += b"\xff\xfb\x90\x64"
        out += bytes(((i * 31 + j * 7) % 250) + 1 for j in range(417 - 4))
    return bytes(out)


def box(kind, payload):
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def full(kind, version_flags, payload):
    return box(kind, struct.pack(">I", version_flags) + payload)


def make_m4a(path):
    samples = [bytes(((i * 13 + j) % 256) for j in range(200 + i)) for i in range(10)]
    esds = full(b"esds", 0, bytes.fromhex("03190000000411400000000000000000000000000502121006010102"))
    mp4a = box(b"mp4a", bytes(6) + struct.pack(">H", 1) + bytes(8) + struct.pack(">HHHHI", 1, 16, 0, 0, 44100 << 16) + esds)
    stsd = full(b"stsd", 0, struct.pack(">I", 1) + mp4a)
    stts = full(b"stts", 0, struct.pack(">III", 1, len(samples), 1024))
    stsc = full(b"stsc", 0, struct.pack(">IIII", 1, 1, len(samples), 1))
    stsz = full(b"stsz", 0, struct.pack(">II", 0, len(samples)) + b"".join(struct.pack(">I", len(s)) for s in samples))

    def moov(offset):
        stco = full(b"stco", 0, struct.pack(">II", 1, offset))
        stbl = box(b"stbl", stsd + stts + stsc + stsz + stco)
        dinf = box(b"dinf", full(b"dref", 0, struct.pack(">I", 1) + full(b"url ", 1, b"")))
        minf = box(b"minf", full(b"smhd", 0, bytes(4)) + dinf + stbl)
        hdlr = full(b"hdlr", 0, bytes(4) + b"soun" + bytes(12) + b"\0")
        mdhd = full(b"mdhd", 0, struct.pack(">IIIIHH", 0, 0, 44100, 10240, 0x55C4, 0))
        mdia = box(b"mdia", mdhd + hdlr + minf)
        tkhd = full(b"tkhd", 7, struct.pack(">IIIII", 0, 0, 1, 0, 10240) + bytes(60))
        trak = box(b"trak", tkhd + mdia)
        mvhd = full(b"mvhd", 0, struct.pack(">IIII", 0, 0, 44100, 10240) + bytes(80))
        return box(b"moov", mvhd + trak)

    ftyp = box(b"ftyp", b"M4A " + struct.pack(">I", 0) + b"M4A mp42isom")
    head = len(ftyp) + len(moov(0)) + 8
    with open(path, "wb") as f:
        f.write(ftyp + moov(head) + box(b"mdat", b"".join(samples)))


def make(fmt, path):
    if fmt == "mp3":
        with open(path, "wb") as f:
            f.write(mpeg_frames())
        return
    if fmt == "m4a":
        make_m4a(path)
        return
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "in.raw")
        raw_pcm(raw)
        if fmt == "flac":
            cmd = ["flac", "-s", "-f", "--force-raw-format", "--endian=little", "--sign=signed", "--channels=1",
                   "--bps=16", "--sample-rate=8000", "-o", path, raw]
        elif fmt == "ogg":
            cmd = ["oggenc", "-Q", "-r", "-B", "16", "-C", "1", "-R", "8000", "-q", "0", "-o", path, raw]
        elif fmt == "opus":
            cmd = ["opusenc", "--quiet", "--raw", "--raw-bits", "16", "--raw-rate", "8000", "--raw-chan", "1", raw, path]
        else:
            sys.exit("unknown format " + fmt)
        subprocess.run(cmd, check=True)


ID3_KEYS = {"artist": id3.TPE1, "title": id3.TIT2, "album": id3.TALB, "date": id3.TDRC, "genre": id3.TCON}
MP4_KEYS = {"artist": "\xa9ART", "title": "\xa9nam", "album": "\xa9alb", "date": "\xa9day", "comment": "\xa9cmt",
            "genre": "\xa9gen"}


def no_padding(info):
    # No room left in the tag: every write of the program under test has to move the
    # audio (and, in MP4, the sample offsets).
    return 0


def open_any(path):
    f = mutagen.File(path)
    if f is None:
        sys.exit("mutagen does not know " + path)
    return f


def write(path, version, pairs):
    fields = {}
    for p in pairs:
        k, v = p.split("=", 1)
        fields.setdefault(k, []).append(v)
    f = open_any(path)
    if isinstance(f.tags, id3.ID3) or f.tags is None and not isinstance(f, (FLAC, OggVorbis, OggOpus, MP4)):
        try:
            tags = id3.ID3(path)
        except id3.ID3NoHeaderError:
            tags = id3.ID3()
        for k, vs in fields.items():
            if k == "comment":
                tags.add(id3.COMM(encoding=3, lang="eng", desc="", text=vs))
            else:
                tags.add(ID3_KEYS[k](encoding=3, text=vs))
        tags.save(path, v2_version=3 if version == "V23" else 4, v1=0, padding=no_padding)
        return
    if f.tags is None:
        f.add_tags()
    for k, vs in fields.items():
        f.tags[MP4_KEYS[k] if isinstance(f, MP4) else k.upper()] = vs
    f.save(padding=no_padding)


def read(path):
    f = open_any(path)
    out = {}
    if isinstance(f.tags, id3.ID3):
        out["version"] = "2.%d" % f.tags.version[1]
        for k, cls in ID3_KEYS.items():
            frame = f.tags.get(cls.__name__)
            if frame is not None:
                out[k] = [str(t) for t in frame.text]
        out["COMM"] = [[c.lang, c.desc, list(c.text)] for c in f.tags.getall("COMM")]
    elif isinstance(f, MP4):
        for k, key in MP4_KEYS.items():
            if f.tags is not None and key in f.tags:
                out[k] = list(f.tags[key])
    elif f.tags is not None:
        for k, vs in f.tags.items():
            out[k.lower()] = list(vs)
    print(json.dumps(out, ensure_ascii=False, sort_keys=True))


def ogg_packets(data):
    packets, current, at = [], b"", 0
    while at < len(data):
        if data[at:at + 4] != b"OggS":
            sys.exit("not an Ogg page at %d" % at)
        nseg = data[at + 26]
        lacing = data[at + 27:at + 27 + nseg]
        body = at + 27 + nseg
        for lace in lacing:
            current += data[body:body + lace]
            body += lace
            if lace < 255:
                packets.append(current)
                current = b""
        at = body
    return packets


def mp4_samples(data):
    def find(buf, path):
        at = 0
        while at + 8 <= len(buf):
            size, kind = struct.unpack(">I4s", buf[at:at + 8])
            if size < 8:
                break
            if kind == path[0]:
                inner = buf[at + 8:at + size]
                if len(path) == 1:
                    return inner
                return find(inner, path[1:])
            at += size
        sys.exit("no %s box" % path[0])

    stbl = find(data, [b"moov", b"trak", b"mdia", b"minf", b"stbl"])
    sizes = struct.unpack(">%dI" % struct.unpack(">I", find(stbl, [b"stsz"])[8:12])[0], find(stbl, [b"stsz"])[12:])
    offset = struct.unpack(">I", find(stbl, [b"stco"])[8:12])[0]
    return data[offset:offset + sum(sizes)]


def audio(path):
    with open(path, "rb") as fh:
        data = fh.read()
    if data.startswith(b"fLaC"):
        at = 4
        while True:
            head = data[at]
            at += 4 + int.from_bytes(data[at + 1:at + 4], "big")
            if head & 0x80:
                break
        payload = data[at:]
    elif data.startswith(b"OggS"):
        packets = ogg_packets(data)
        payload = b"".join(p for i, p in enumerate(packets) if i != 1)
    elif data[4:8] == b"ftyp":
        payload = mp4_samples(data)
    else:
        at = 0
        if data.startswith(b"ID3"):
            size = 0
            for b in data[6:10]:
                size = size * 128 + b
            at = 10 + size
        end = len(data) - 128 if data[-128:-125] == b"TAG" else len(data)
        payload = data[at:end]
        if not payload.startswith(b"\xff\xfb"):
            sys.exit("no MPEG frame after the tag")
    print(hashlib.sha256(payload).hexdigest())


def main():
    cmd = sys.argv[1]
    if cmd == "make":
        make(sys.argv[2], sys.argv[3])
    elif cmd == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4:])
    elif cmd == "read":
        read(sys.argv[2])
    elif cmd == "audio":
        audio(sys.argv[2])
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
