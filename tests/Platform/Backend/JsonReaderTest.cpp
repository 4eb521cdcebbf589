/*
 * Checks JsonReader::parse on byte order marks. Inside strings, keys included, each mark is kept
 * as U+FEFF. Outside any string, the reader must give the same document and error code as
 * QJsonDocument::fromJson.
 */
#include "Platform/Backend/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using backend::JsonReader;

TEST(JsonReaderTest, MarksInsideStringsStayAndBytesOutsideThemAreReadAsQtReadsThem)
{
    const QString mark(QChar(0xFEFF));
    const QByteArray bom("\xEF\xBB\xBF");
    const std::vector<std::pair<QByteArray, QJsonDocument>> inStrings = {
        {"[\"" + bom + "a\"]", QJsonDocument(QJsonArray{mark + "a"})},
        {"[\"" + bom + bom + "\", \"" + bom + "\"]", QJsonDocument(QJsonArray{mark + mark, mark})},
        {"[\"\\\\" + bom + "\", \"\\\"" + bom + "\"]", QJsonDocument(QJsonArray{"\\" + mark, "\"" + mark})},
        {"{\"" + bom + "k\": \"" + bom + "\"}", QJsonDocument(QJsonObject{{mark + "k", mark}})},
    };
    for (const auto& [json, expected] : inStrings) {
        SCOPED_TRACE(json.toStdString());
        QJsonParseError error;
        EXPECT_EQ(JsonReader::parse(json, &error), expected);
        EXPECT_EQ(error.error, QJsonParseError::NoError);
    }
    // Marks go before, between and after the values, and after a lone backslash in a string. For
    // these the expected result, success or failure, is whatever Qt gives.
    for (const QByteArray& json : {bom + "[\"a\"]", "[\"a\"," + bom + "\"b\"]", "[\"a\"]" + bom, "[\"\\" + bom + "\"]"}) {
        SCOPED_TRACE(json.toStdString());
        QJsonParseError error, qtError;
        EXPECT_EQ(JsonReader::parse(json, &error), QJsonDocument::fromJson(json, &qtError));
        EXPECT_EQ(error.error, qtError.error);
    }
}
