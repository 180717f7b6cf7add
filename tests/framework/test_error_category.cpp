// Message table and exception of the velmoric error category.
#include "framework/error_category.h"
#include "framework/velmoric_error.h"

#include <QtTest>

class TestErrorCategory : public QObject {
    Q_OBJECT

private slots:
    void message_data();
    void message();
    void conditionsUseTheSameCategory();
    void thrownErrorCarriesTextAndCode();
};

void TestErrorCategory::message_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("success") << 0 << QStringLiteral("success");
    // Text for an unlisted number: c is the category index and e is the number read from the low
    // 24 bits.
    QTest::newRow("1 has no entry") << 1 << QStringLiteral("unknown error (c:0, e:1)");
    QTest::newRow("first general") << 2 << QStringLiteral("invalid iterator");
    QTest::newRow("last general") << 10 << QStringLiteral("bad velmoric cast");
    QTest::newRow("first ipc") << 12 << QStringLiteral("ipc error due request to server");
    QTest::newRow("last client") << 104 << QStringLiteral("client bad object path collection");
    QTest::newRow("odd spelling") << 138 << QStringLiteral("server db disconect");
    QTest::newRow("gobj") << 163 << QStringLiteral("gobj init failed");
    QTest::newRow("underscore") << 188 << QStringLiteral("core dependent table not_found");
    QTest::newRow("after core gap") << 198 << QStringLiteral("core incident not found");
    QTest::newRow("aes key") << 211 << QStringLiteral("aes very long key");
    QTest::newRow("zeflcs") << 225 << QStringLiteral("zef_error_in_zeflcs_file");
    QTest::newRow("last entry") << 245 << QStringLiteral("ui console invalid argument");

    // Numbers at the edges of and between groups expect an empty message. QCOMPARE treats the null
    // QString as equal to an empty string.
    for (const int boundary : {11,  28,  29,  105, 106, 125, 126, 162, 169, 208, 209, 212,
                               213, 216, 217, 237, 238, 241, 242, 246, 247, 250, 251})
        QTest::addRow("boundary %d", boundary) << boundary << QString();

    // Numbers a group skips, and numbers outside the table.
    for (const int missing : {195, 196, 197, 205, 248, 249, 252, 1000})
        QTest::addRow("no entry %d", missing)
            << missing << QStringLiteral("unknown error (c:0, e:%1)").arg(missing);
    QTest::newRow("largest positive number")
        << 0x007FFFFF << QStringLiteral("unknown error (c:0, e:8388607)");
    // The low 24 bits are read as signed: 0xFFFFFF gives -1 and 0x800000 gives -8388608.
    QTest::newRow("24-bit minus one") << 0x00FFFFFF << QStringLiteral("unknown error (c:0, e:-1)");
    QTest::newRow("24-bit minimum")
        << 0x00800000 << QStringLiteral("unknown error (c:0, e:-8388608)");
    // 0x1000000 - 163 is 0xFFFF5D, which as a signed 24-bit number is -163.
    QTest::newRow("24-bit -163") << (0x01000000 - 163)
                                 << QStringLiteral("unknown error (c:0, e:-163)");

    // Bits above the low 24 form the category index. Any nonzero index, or a negative int, gives
    // the bare text even for a listed number such as 163.
    QTest::newRow("category index 1") << 0x01000000 << QStringLiteral("unknown error");
    QTest::newRow("category index 1, known number")
        << (0x01000000 | 163) << QStringLiteral("unknown error");
    QTest::newRow("negative int") << -1 << QStringLiteral("unknown error");
}

void TestErrorCategory::message() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(velmoric::velmoric_category().message(code)), text);
}

void TestErrorCategory::conditionsUseTheSameCategory() {
    const auto &category = velmoric::velmoric_category();
    QCOMPARE(QString::fromLatin1(category.name()), QStringLiteral("velmoric"));
    // Each call returns the same object, so comparisons by category address match.
    QVERIFY(&category == &velmoric::velmoric_category());
    // The default condition keeps both the number and this category.
    QVERIFY(category.default_error_condition(5) == std::error_condition(5, category));
    // Same number, other category: not equivalent.
    QVERIFY(std::error_code(163, std::generic_category()) != std::error_condition(163, category));
}

void TestErrorCategory::thrownErrorCarriesTextAndCode() {
    try {
        // throw_error must not return. It throws a velmoric_error, caught here through its
        // std::runtime_error base.
        velmoric::throw_error(163);
        QFAIL("throw_error returned");
    } catch (const std::runtime_error &base) {
        const auto *error = dynamic_cast<const velmoric::velmoric_error *>(&base);
        QVERIFY(error);
        // what() carries the table text for 163, and code() keeps the number within this category.
        QCOMPARE(QString::fromLatin1(error->what()), QStringLiteral("gobj init failed"));
        QCOMPARE(error->code().value(), 163);
        QVERIFY(error->code() == std::error_condition(163, velmoric::velmoric_category()));
        QVERIFY(error->code() != std::error_condition(164, velmoric::velmoric_category()));
    }
}

QTEST_GUILESS_MAIN(TestErrorCategory)
#include "test_error_category.moc"
