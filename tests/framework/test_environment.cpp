// The environment in a temporary installation: root, identity, user paths and store lookups.
#include "framework/bounded_json.h"
#include "framework/environment_singleton.h"
#include "framework/private_text.h"
#include "framework/system_private_file_helper.h"
#include "framework/velmoric_error.h"

#include <QtTest>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Lets store values travel in QTest data columns.
Q_DECLARE_METATYPE(velmoric::store)

namespace {

// Creates any missing parent directories and writes in binary mode, so enciphered bytes reach the
// file unchanged. An existing file is replaced.
void write_file(const fs::path &path, const std::string &content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Paths are compared as QString so that QCOMPARE can print both sides on failure.
QString text(const fs::path &path) {
    return QString::fromStdString(path.string());
}

// Restores an environment variable when the test ends, however it ends.
class variable_guard {
public:
    // Records whether the variable was set at all, because a variable that is set but empty and
    // one that is unset are treated differently in these tests.
    explicit variable_guard(const char *name)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name)) {}
    // Puts back the old value, or removes the variable if it had none. This also runs when QVERIFY
    // or QFAIL return early from a test.
    ~variable_guard() {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_value;
};

// Written enciphered as system.private. Its system_name and system_type, demo and alpha, appear in
// every user path and lock name expected below.
const std::string installation_private =
    R"({"system_name":"demo","system_type":"alpha","db":{"host":"h"}})";

} // namespace

class TestEnvironment : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installationRootIsFoundFromWorkingDirectory();
    void systemIdentityComesFromPrivateStore();
    void userPathsOfConfiguredSystem();
    void unusableTemporaryDirectoryIsFrameworkError();
    void emptyTemporaryVariableCountsAsUnset_data();
    void emptyTemporaryVariableCountsAsUnset();
    void get_data();
    void get();
    void getWithDefault();
    void damagedPrivateStoreGivesNothing_data();
    void damagedPrivateStoreGivesNothing();
    void unusableKeyGivesNothing();
    void nestingDepth_data();
    void nestingDepth();
    void stores_data();
    void stores();
    void readOnlyStoreWritesNothing();
    void userRelativePath_data();
    void userRelativePath();
    void homeFallsBackToPasswordDatabase_data();
    void homeFallsBackToPasswordDatabase();
    void destroyAndRecreate();
    void cleanupTestCase();

private:
    // Owns the whole temporary tree and removes it when the test object is destroyed.
    QTemporaryDir m_dir;
    // Installation, home and temporary directories under the canonical base, set up by
    // initTestCase.
    fs::path m_installation;
    fs::path m_home;
    fs::path m_temp;
};

void TestEnvironment::initTestCase() {
    QVERIFY(m_dir.isValid());
    qunsetenv("VELMORIC_PRIVATE_KEY");
    // canonical resolves symbolic links in the temporary path, so the expected paths compare equal
    // to the ones the environment reports.
    const fs::path base = fs::canonical(m_dir.path().toStdString());
    m_installation = base / "installation";
    m_home = base / "home";
    m_temp = base / "tmp";
    // The working directory is set two levels below the installation directory.
    fs::create_directories(m_installation / "a" / "b");
    fs::create_directories(m_temp);
    // The installation directory holds an empty .root file.
    // installationRootIsFoundFromWorkingDirectory expects this directory to be found from a/b.
    write_file(m_installation / ".root", "");
    // The plain installation store. Its nested object serves the dotted-key rows of get.
    write_file(m_installation / "system.json", R"({"locale":"ru","nested":{"inner":"x"}})");
    write_file(m_installation / "system.private", velmoric::encrypt_private(installation_private));
    // The user settings directory built from home, the fixed .narov/velmoric prefix, and the name
    // and type.
    const fs::path settings = m_home / ".narov/velmoric/demo/alpha/settings";
    write_file(settings / "system.json", R"({"locale":"en"})");
    // Enciphered with the built-in key, since the variable was just removed.
    write_file(settings / "system.dynamic.private",
               velmoric::encrypt_private(R"({"window":{"width":"640"}})"));

    // HOME and TMPDIR are set before the environment is created, so user settings and lock paths
    // land inside the temporary tree.
    qputenv("HOME", QByteArray::fromStdString(m_home.string()));
    qputenv("TMPDIR", QByteArray::fromStdString(m_temp.string()));
    // The root is located once per process, from here.
    QVERIFY(QDir::setCurrent(text(m_installation / "a" / "b")));
    // Creation must succeed, and environment_exists must then report it.
    QVERIFY(velmoric::create_environment());
    QVERIFY(velmoric::environment_exists());
}

void TestEnvironment::installationRootIsFoundFromWorkingDirectory() {
    // The free function and the singleton's static must report the same root.
    QCOMPARE(text(velmoric::installation_root()), text(m_installation));
    QCOMPARE(text(velmoric::environment_singleton::installation_root()), text(m_installation));
}

void TestEnvironment::systemIdentityComesFromPrivateStore() {
    // Name and type come from the enciphered store, so this also checks that decryption with the
    // built-in key works.
    QCOMPARE(QString::fromStdString(velmoric::system_name()), QStringLiteral("demo"));
    QCOMPARE(QString::fromStdString(velmoric::system_type()), QStringLiteral("alpha"));
}

void TestEnvironment::userPathsOfConfiguredSystem() {
    QCOMPARE(text(velmoric::user_relative_path()), QStringLiteral(".narov/velmoric/demo/alpha"));
    QCOMPARE(text(velmoric::user_settings_directory()),
             text(m_home / ".narov/velmoric/demo/alpha/settings"));
    // The lock directory sits directly in TMPDIR. Its name joins the same parts with underscores
    // and adds the user id.
    QCOMPARE(text(velmoric::lock_base_directory()),
             text(m_temp / (".narov_velmoric_demo_alpha_" + std::to_string(getuid()))));
}

void TestEnvironment::unusableTemporaryDirectoryIsFrameworkError() {
    variable_guard guard("TMPDIR");
    // A directory under m_temp that is never created.
    qputenv("TMPDIR", QByteArray::fromStdString((m_temp / "missing").string()));
    try {
        // The changed TMPDIR takes effect here, so the lock directory is worked out on each call.
        // A missing directory must raise velmoric_error 234.
        velmoric::lock_base_directory();
        QFAIL("no error for a missing temporary directory");
    } catch (const velmoric::velmoric_error &error) {
        QCOMPARE(error.code().value(), 234);
    }
}

void TestEnvironment::emptyTemporaryVariableCountsAsUnset_data() {
    QTest::addColumn<QByteArray>("tmp");
    QTest::addColumn<QString>("expected"); // relative to m_temp when not absolute

    // With every variable unset or empty, /tmp is used. In the second row, the empty TMPDIR is
    // skipped and TMP is taken.
    QTest::newRow("nothing else set") << QByteArray() << QStringLiteral("/tmp");
    QTest::newRow("next variable set") << QByteArray("next") << QStringLiteral("next");
}

void TestEnvironment::emptyTemporaryVariableCountsAsUnset() {
    QFETCH(QByteArray, tmp);
    QFETCH(QString, expected);

    const char *const names[] = {"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
    // Guards are held through unique_ptr because variable_guard can be copied. Growing a vector of
    // plain guards would destroy old copies, restoring variables that the loop had just removed.
    std::vector<std::unique_ptr<variable_guard>> guards;
    for (const char *name : names) {
        guards.push_back(std::make_unique<variable_guard>(name));
        qunsetenv(name);
    }
    // A TMPDIR that is set but empty must count as unset.
    qputenv("TMPDIR", QByteArray());
    fs::path directory = expected.toStdString();
    if (!tmp.isEmpty()) {
        directory = m_temp / tmp.toStdString();
        // Created because a missing directory raises an error, as
        // unusableTemporaryDirectoryIsFrameworkError shows.
        fs::create_directories(directory);
        qputenv("TMP", QByteArray::fromStdString(directory.string()));
    }
    // In the second row, TMP is m_temp/next, so the lock directory is expected at
    // m_temp/next/.narov_velmoric_demo_alpha_ followed by the user id.
    QCOMPARE(text(velmoric::lock_base_directory()),
             text(directory / (".narov_velmoric_demo_alpha_" + std::to_string(getuid()))));
}

void TestEnvironment::get_data() {
    QTest::addColumn<velmoric::store>("store");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // null: no value

    using velmoric::store;
    // Rows reach every configured store. Dotted keys descend into nested objects.
    QTest::newRow("plain") << store::installation_settings << QStringLiteral("locale")
                           << QStringLiteral("ru");
    QTest::newRow("plain, dotted")
        << store::installation_settings << QStringLiteral("nested.inner") << QStringLiteral("x");
    QTest::newRow("private") << store::installation_private << QStringLiteral("system_type")
                             << QStringLiteral("alpha");
    QTest::newRow("private, dotted")
        << store::installation_private << QStringLiteral("db.host") << QStringLiteral("h");
    QTest::newRow("user") << store::user_settings << QStringLiteral("locale")
                          << QStringLiteral("en");
    QTest::newRow("user private, dotted")
        << store::user_dynamic_private << QStringLiteral("window.width") << QStringLiteral("640");
    QTest::newRow("missing key") << store::installation_settings << QStringLiteral("nested.none")
                                 << QString();
    // A dot after a string value finds nothing; only objects are descended.
    QTest::newRow("dot below a value")
        << store::installation_settings << QStringLiteral("locale.x") << QString();
    // No system.dynamic.private exists in the installation, so this store has nothing to give.
    QTest::newRow("missing file") << store::installation_dynamic_private << QStringLiteral("locale")
                                  << QString();
    // 0 and 6 are cast to store although neither appears among the five stores of stores_data. get
    // must answer with nothing instead of failing.
    QTest::newRow("no such store")
        << static_cast<store>(0) << QStringLiteral("locale") << QString();
    QTest::newRow("no such store above")
        << static_cast<store>(6) << QStringLiteral("locale") << QString();
}

void TestEnvironment::get() {
    QFETCH(velmoric::store, store);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The row's null value means the optional must be empty.
    const auto found = velmoric::get(store, key.toStdString());
    QCOMPARE(found.has_value(), !value.isNull());
    if (found)
        QCOMPARE(QString::fromStdString(*found), value);
}

void TestEnvironment::getWithDefault() {
    using velmoric::store;
    // The default is returned only when the key is missing; an existing value wins over it.
    QCOMPARE(QString::fromStdString(velmoric::get(store::installation_settings, "none", "neu")),
             QStringLiteral("neu"));
    QCOMPARE(QString::fromStdString(velmoric::get(store::installation_settings, "locale", "neu")),
             QStringLiteral("ru"));
}

void TestEnvironment::damagedPrivateStoreGivesNothing_data() {
    QTest::addColumn<QByteArray>("content");

    // installation_private enciphered with the built-in key, then damaged in each row.
    const std::string cipher = velmoric::encrypt_private(installation_private);
    QTest::newRow("cut inside the last block")
        << QByteArray::fromStdString(cipher.substr(0, cipher.size() - 5));
    QTest::newRow("last block missing")
        << QByteArray::fromStdString(cipher.substr(0, cipher.size() - 16));
    QTest::newRow("shorter than a block") << QByteArray::fromStdString(cipher.substr(0, 5));
    QTest::newRow("empty") << QByteArray();
    // Plain JSON handed to the decrypting reader.
    QTest::newRow("not enciphered") << QByteArray::fromStdString(installation_private);
}

void TestEnvironment::damagedPrivateStoreGivesNothing() {
    QFETCH(QByteArray, content);
    // The installation dynamic private store has no file otherwise, so each row controls its whole
    // content.
    const fs::path path = m_installation / "system.dynamic.private";
    write_file(path, content.toStdString());
    // The file is written after the environment was created and still read, so get reads it at the
    // time of the call.
    const auto found = velmoric::get(velmoric::store::installation_dynamic_private, "system_name");
    // Removed before the check, so that even if QVERIFY fails the store stays missing for the
    // missing-file row of get.
    fs::remove(path);
    // Cut cipher text still yields its leading blocks, as test_cipher shows, yet the store must
    // give no value.
    QVERIFY(!found);
}

void TestEnvironment::unusableKeyGivesNothing() {
    variable_guard guard("VELMORIC_PRIVATE_KEY");
    // A key of this length makes encrypt_private throw in test_cipher. get must give nothing
    // instead.
    qputenv("VELMORIC_PRIVATE_KEY", "too short");
    QVERIFY(!velmoric::get(velmoric::store::installation_private, "db.host"));
    // The right length, but not the key the file was enciphered with.
    qputenv("VELMORIC_PRIVATE_KEY", "0123456789abcdef0123456789abcdef");
    QVERIFY(!velmoric::get(velmoric::store::installation_private, "db.host"));
    // Plain stores do not need the key.
    QVERIFY(velmoric::get(velmoric::store::installation_settings, "locale"));
}

void TestEnvironment::nestingDepth_data() {
    QTest::addColumn<velmoric::store>("store");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("readable");

    using velmoric::store;
    // One plain and one enciphered user store, so the depth limit is checked on both read paths.
    for (const store kind : {store::user_settings, store::user_dynamic_private}) {
        const char *name = kind == store::user_settings ? "plain" : "private";
        QTest::addRow("%s, at the limit", name) << kind << velmoric::max_json_depth << true;
        QTest::addRow("%s, one above the limit", name)
            << kind << velmoric::max_json_depth + 1 << false;
        // Far beyond the limit.
        QTest::addRow("%s, 100000 nested arrays", name) << kind << 100000 << false;
    }
}

void TestEnvironment::nestingDepth() {
    QFETCH(velmoric::store, store);
    QFETCH(int, depth);
    QFETCH(bool, readable);

    const auto *helper = velmoric::environment_singleton::instance()->helper(store);
    QVERIFY(helper);
    // The store's current bytes are kept so they can be written back after the row.
    std::ifstream original_file(helper->path(), std::ios::binary);
    const std::string original{std::istreambuf_iterator<char>(original_file),
                               std::istreambuf_iterator<char>()};
    original_file.close();

    // The object itself is the first level; the arrays under "deep" make up the rest.
    const std::string document = R"({"deep":)" + std::string(depth - 1, '[') +
                                 std::string(depth - 1, ']') + R"(,"key":"value"})";
    // Only the private store gets the document enciphered. For example, depth 3 gives
    // {"deep":[[]],"key":"value"}: the object plus two arrays.
    const bool enciphered = store == velmoric::store::user_dynamic_private;
    write_file(helper->path(), enciphered ? velmoric::encrypt_private(document) : document);
    const auto found = velmoric::get(store, "key");
    // Restored before the comparison, so a failing row leaves the original file in place for later
    // rows and tests.
    write_file(helper->path(), original);
    QCOMPARE(found.has_value(), readable);
}

void TestEnvironment::stores_data() {
    QTest::addColumn<velmoric::store>("store");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("enciphered");

    using velmoric::store;
    const QString installation = text(m_installation);
    const QString user = text(m_home / ".narov/velmoric/demo/alpha/settings");
    const auto in = [](const QString &directory, const char *name) {
        return QString(directory + QLatin1Char('/') + QLatin1String(name));
    };
    // Installation stores are read-only and user stores writable. The private ones are handled by
    // system_private_file_helper.
    QTest::newRow("1") << store::installation_settings << in(installation, "system.json") << true
                       << false;
    QTest::newRow("2") << store::installation_private << in(installation, "system.private") << true
                       << true;
    QTest::newRow("3") << store::installation_dynamic_private
                       << in(installation, "system.dynamic.private") << true << true;
    QTest::newRow("4") << store::user_settings << in(user, "system.json") << false << false;
    QTest::newRow("5") << store::user_dynamic_private << in(user, "system.dynamic.private") << false
                       << true;
}

void TestEnvironment::stores() {
    QFETCH(velmoric::store, store);
    QFETCH(QString, path);
    QFETCH(bool, readOnly);
    QFETCH(bool, enciphered);

    const auto *helper = velmoric::environment_singleton::instance()->helper(store);
    QVERIFY(helper);
    QCOMPARE(text(helper->path()), path);
    QCOMPARE(helper->read_only(), readOnly);
    // Enciphering is recognised by the helper's dynamic type.
    QCOMPARE(dynamic_cast<const velmoric::system_private_file_helper *>(helper) != nullptr,
             enciphered);
}

void TestEnvironment::readOnlyStoreWritesNothing() {
    // This store is read-only per stores_data.
    const auto *helper =
        velmoric::environment_singleton::instance()->helper(velmoric::store::installation_private);
    std::istringstream source(R"({"system_name":"other"})");
    std::ostringstream file;
    // A write through a read-only helper must leave the target stream empty.
    helper->write(file, source);
    QVERIFY(file.str().empty());
}

void TestEnvironment::userRelativePath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("lockName");

    // The user id 1000 is passed explicitly, so the lock name does not depend on who runs the
    // test.
    QTest::newRow("both") << QStringLiteral("s") << QStringLiteral("t")
                          << QStringLiteral(".narov/velmoric/s/t")
                          << QStringLiteral(".narov_velmoric_s_t_1000");
    // An empty name leaves out its path segment, and the lock name has no doubled underscore.
    QTest::newRow("no name") << QString() << QStringLiteral("t")
                             << QStringLiteral(".narov/velmoric/t")
                             << QStringLiteral(".narov_velmoric_t_1000");
    // An empty type leaves a trailing slash in the path and two underscores in a row in the lock
    // name.
    QTest::newRow("no type") << QStringLiteral("s") << QString()
                             << QStringLiteral(".narov/velmoric/s/")
                             << QStringLiteral(".narov_velmoric_s__1000");
}

void TestEnvironment::userRelativePath() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, relative);
    QFETCH(QString, lockName);
    const auto path = velmoric::user_relative_path(name.toStdString(), type.toStdString());
    QCOMPARE(text(path), relative);
    QCOMPARE(QString::fromStdString(velmoric::lock_base_name(path, 1000)), lockName);
}

void TestEnvironment::homeFallsBackToPasswordDatabase_data() {
    QTest::addColumn<bool>("unset");
    QTest::newRow("HOME unset") << true;
    QTest::newRow("HOME empty") << false;
}

void TestEnvironment::homeFallsBackToPasswordDatabase() {
    QFETCH(bool, unset);
    // The expected home comes from the password database entry of the running user.
    const passwd *entry = getpwuid(getuid());
    if (!entry)
        QSKIP("the current user has no password database entry");
    const QString expected = QString::fromLocal8Bit(entry->pw_dir);

    variable_guard guard("HOME");
    // Both an unset HOME and an empty one must fall back.
    if (unset)
        qunsetenv("HOME");
    else
        qputenv("HOME", QByteArray());
    QCOMPARE(text(velmoric::home_directory()), expected);
    // The settings directory is rebuilt from the fallback home on this call, not taken from the
    // HOME seen at creation.
    QCOMPARE(text(velmoric::user_settings_directory()),
             QString(expected + QLatin1String("/.narov/velmoric/demo/alpha/settings")));
}

void TestEnvironment::destroyAndRecreate() {
    // After destruction, get finds nothing and the form with a default answers with the default.
    velmoric::destroy_environment();
    QVERIFY(!velmoric::environment_exists());
    QVERIFY(!velmoric::get(velmoric::store::installation_settings, "locale"));
    QCOMPARE(QString::fromStdString(
                 velmoric::get(velmoric::store::installation_settings, "locale", "neu")),
             QStringLiteral("neu"));

    QVERIFY(velmoric::create_environment());
    // A second create while an environment exists still returns true.
    QVERIFY(velmoric::create_environment());
    QVERIFY(velmoric::environment_exists());
    // The new environment finds the same tree, because HOME and the working directory are
    // unchanged.
    QVERIFY(velmoric::get(velmoric::store::user_settings, "locale"));
}

void TestEnvironment::cleanupTestCase() {
    // Destroys the environment before the test object, and with it m_dir, goes away.
    velmoric::destroy_environment();
}

QTEST_GUILESS_MAIN(TestEnvironment)
#include "test_environment.moc"
