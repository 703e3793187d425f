#pragma once

// Small hand-written documents for the word-processor tests, shaped as the
// word processor writes them: results spread over runs, tables with merged
// cells, inline pictures with their media parts.

#include "platform/wordproc/docx_package.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

#include <zip.h>

namespace korvex::test {

inline const QByteArray DocumentHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
    "<w:body>";
inline const QByteArray DocumentTail =
    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";

inline const QByteArray ContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

inline const QByteArray PackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";

// A package whose body is Body, with DocumentRels as the links of the main part.
inline TDocxPackage MakePackage(const QByteArray& Body, const QByteArray& DocumentRels = {}) {
    TDocxPackage package;
    package.SetPart("[Content_Types].xml", ContentTypes);
    package.SetPart("_rels/.rels", PackageRels);
    package.SetPart("word/document.xml", DocumentHead + Body + DocumentTail);
    if (!DocumentRels.isEmpty()) {
        package.SetPart("word/_rels/document.xml.rels",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\""
                        "http://schemas.openxmlformats.org/package/2006/relationships\">" +
                            DocumentRels + "</Relationships>");
    }
    return package;
}

// A ZIP archive with the entries as given, names unchecked (for refused names).
inline QByteArray RawZip(const std::vector<std::pair<QByteArray, QByteArray>>& Entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    zip_source_keep(source);
    for (const auto& [name, data] : Entries) {
        zip_source_t* entry = zip_source_buffer(archive, data.constData(), data.size(), 0);
        zip_file_add(archive, name.constData(), entry, ZIP_FL_ENC_RAW);
    }
    zip_close(archive);
    QByteArray bytes;
    zip_source_open(source);
    zip_source_seek(source, 0, SEEK_END);
    bytes.resize(zip_source_tell(source));
    zip_source_seek(source, 0, SEEK_SET);
    zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    zip_source_free(source);
    zip_error_fini(&error);
    return bytes;
}

} // namespace korvex::test
