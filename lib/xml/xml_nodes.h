#pragma once

// Node operations on relative paths: "A/B" is the child element B of the child
// element A, a last name "@X" the attribute X, "." the node itself. Hand-written
// readers and writers (the comment block, the binary wrap) and the serializer use
// them.

#include <QDomNode>
#include <QString>
#include "platform/rtl/string_list.h"

#include <cstdint>

namespace korvex {

// Walks Path below Node. Each name before the last selects the first child element
// of that name (created with ACreate, else a null node when missing); the last name
// selects the attribute (after "@") or the child element. AAppend adds a new child
// element even when one of that name exists. An empty last name raises EXMLError
// "Invalid XML node name "<path>".". An empty path or "." yields Node itself.
QDomNode ResolveNodePath(const QDomNode& Node, const QString& Path, bool ACreate, bool AAppend);
QDomNode GetNodeByPath(const QDomNode& Node, const QString& Path, bool ACreate);

// Reads the text at Path: "." the node's text, else an attribute of the last name
// (with or without "@"), else a child element of that name that holds only text.
// False (and an empty Value) when there is none; only element nodes are read.
bool ReadNodeValue(const QDomNode& Node, const QString& Path, QString& Value);
QString ReadNodeValueDef(const QDomNode& Node, const QString& Path, const QString& Default);
bool ReadNodeBool(const QDomNode& Node, const QString& Path, bool Default);
int ReadNodeInt(const QDomNode& Node, const QString& Path, int Default);
int ReadNodeIntRange(const QDomNode& Node, const QString& Path, int Default, int Min, int Max);

// Sets the text of the node at Path (created as needed); an empty Value writes
// nothing and returns True.
bool WriteNodeValue(const QDomNode& Node, const QString& Path, const QString& Value);
bool WriteNodeBool(const QDomNode& Node, const QString& Path, bool Value);
bool WriteNodeInt(const QDomNode& Node, const QString& Path, int Value);

// String lists as "Item" elements with the attribute "Value" (and "Name" for a
// list of name=value lines).
bool WriteNodeStrings(const QDomNode& Node, const QString& Path, const rtl::TStringList& List,
                      bool Named, bool KeepEmpty);
bool ReadNodeStrings(const QDomNode& Node, const QString& Path, rtl::TStringList& List, bool Named);

// Versions as two hexadecimal bytes "hh.ll" (upper case); 0 is the empty text.
QString VersionToText(uint16_t Version);
uint16_t TextToVersion(const QString& Text);

// The text rules of the node readers, shared with the serializer.
// "True"/"False" in any case, or a number (non-zero is True), as the platform's
// string-to-Boolean conversion reads it.
bool XMLTextToBool(const QString& Text, bool& Value);

} // namespace korvex
