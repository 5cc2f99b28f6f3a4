// KeyedArchiver: the phone platform's keyed-archive file for one root object:
// a binary property list {"$version": 100000, "$archiver": "NSKeyedArchiver",
// "$top": {"root": UID}, "$objects": ["$null", ...]}, each object a dictionary
// of its coded keys with "$class" referring to a class description
// {"$classname", "$classes"}.
//
// The root object is given as its class chain (most derived first; "NSObject"
// is added at the end when missing) and its coded fields. Booleans, integers
// and reals are written inline, as typed encodes write them; strings, data,
// dates, arrays, dictionaries and the JSON null become objects of the value
// classes (NSString inline as text, NSData inline as data, NSDate, NSArray,
// NSDictionary, NSNull), referenced by UID; equal strings are written once.
// Numbers inside arrays and dictionaries are written inline in "$objects".
//
// Reading follows references only into the value classes (their mutable forms
// included), at most 64 levels deep and never around a cycle; the root must
// carry a class the caller accepts. A file of another archiver, a reference
// out of the table, an object of any other class or a malformed table reads
// as nullopt: nothing of a foreign class is ever made. A field holding the
// "$null" reference reads as absent.
//
// Threading: pure functions, callable from any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace fnd {

struct ArchivedObject {
  std::vector<std::string> classes;  // the root's class chain, most derived first
  Dictionary fields;                 // its coded keys, in the order written
};

// Nullopt when a field holds a value with no archived form (an object
// reference, nil inside a container) or the class chain is empty.
std::optional<Bytes> keyedArchiveData(const ArchivedObject& root);
bool writeKeyedArchiveFile(const std::string& path, const ArchivedObject& root, bool atomically);

// Whether a root of that class name (and chain, as stored) may be read.
using ArchivedClassTest = std::function<bool(const std::string& className, const std::vector<std::string>& classes)>;
std::optional<ArchivedObject> unarchiveKeyedData(const Bytes& bytes, const ArchivedClassTest& allowRoot);
// Nullopt also for a missing or unreadable file.
std::optional<ArchivedObject> readKeyedArchiveFile(const std::string& path, const ArchivedClassTest& allowRoot);

}  // namespace fnd
