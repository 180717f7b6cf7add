// AES-256-CBC filters of the private settings files: vectors, padding, interoperability, key.
#include "child_run.h"
#include "framework/aes_filter.h"
#include "framework/private_key.h"
#include "framework/private_text.h"
#include "framework/velmoric_error.h"

#include <QtTest>

#include <boost/iostreams/copy.hpp>
#include <boost/iostreams/filtering_stream.hpp>
#include <openssl/evp.h>

#include <sstream>

namespace {

using decrypt_filter = velmoric::cipher::aes_filter<velmoric::cipher::aes_cbc_decrypt, 256>;
using encrypt_filter = velmoric::cipher::aes_filter<velmoric::cipher::aes_cbc_encrypt, 256>;

// The filters are used both ways in the product: reading chains decrypt, writing chains
// encrypt. Each is checked in both kinds of chain.
enum class chain { input, output };

// Builds a one-filter chain over a string source or sink and copies everything through it. In an
// input chain, copy reads from the filter, which pulls from the source. In an output chain, copy
// writes into the filter, which passes bytes on to the sink. boost::iostreams::copy closes both
// ends when it finishes. A filter can only emit bytes that depend on the end of the data, such as
// a final padding block, once that close arrives, so out holds the complete result only after copy
// returns.
template <class Filter>
QByteArray through(const QByteArray &key, const QByteArray &data, chain kind) {
    std::istringstream in(data.toStdString());
    std::ostringstream out;
    if (kind == chain::input) {
        boost::iostreams::filtering_istream stream;
        stream.push(Filter(key.toStdString()));
        stream.push(in);
        boost::iostreams::copy(stream, out);
    } else {
        boost::iostreams::filtering_ostream stream;
        stream.push(Filter(key.toStdString()));
        stream.push(out);
        boost::iostreams::copy(in, stream);
    }
    return QByteArray::fromStdString(out.str());
}

// Cipher text of whole plain blocks with no padding at all, so that the decryption
// filter's padding rule can be fed any final bytes.
QByteArray raw_encrypt(const QByteArray &key, const QByteArray &plain) {
    // A zero vector, the same one the filters start from and the one passed to openssl through
    // -iv.
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    QByteArray cipher(plain.size(), '\0');
    int written = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char *>(key.constData()), iv);
    // With padding off, the output is exactly the input's whole blocks, and no EVP_EncryptFinal_ex
    // call adds anything. written counts only whole blocks, so the resize drops any partial tail;
    // every caller passes multiples of 16 bytes.
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(cipher.data()), &written,
                      reinterpret_cast<const unsigned char *>(plain.constData()), plain.size());
    EVP_CIPHER_CTX_free(context);
    cipher.resize(written);
    return cipher;
}

// Seeding with the size gives the same bytes for a given size on every run, so a failing row can
// be reproduced. bounded(256) yields each byte from 0 to 255.
QByteArray random_bytes(int size) {
    QRandomGenerator generator(size);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// NIST SP 800-38A, F.2.5 and F.2.6 (CBC-AES256).
const QByteArray nist_key =
    QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const QByteArray nist_iv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const QByteArray nist_plain = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172a"
                                                  "ae2d8a571e03ac9c9eb76fac45af8e51"
                                                  "30c81c46a35ce411e5fbc1191a0a52ef"
                                                  "f69f2445df4f9b17ad2b417be66c3710");
const QByteArray nist_cipher = QByteArray::fromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                                                   "9cfc4e967edb808d679f777bc6702c7d"
                                                   "39f23369a9d9bacfa530e26304231461"
                                                   "b2eb05e2c39be9fcda6c19078c6a9d1b");

// The filters always start from a zero vector; with the vector's IV folded into the first
// plain block, the chain produces the same cipher blocks.
QByteArray nist_plain_for_zero_iv() {
    // Only the first 16 bytes change. The remaining blocks, including the final byte that
    // nistDecrypt depends on, stay exactly as in the vector.
    QByteArray plain = nist_plain;
    for (int index = 0; index < nist_iv.size(); ++index)
        plain[index] = static_cast<char>(plain[index] ^ nist_iv[index]);
    return plain;
}

// The key the private text functions use when VELMORIC_PRIVATE_KEY is unset. padding decrypts
// raw_encrypt output made with it through decrypt_private, and keyFromEnvironment shows that an
// environment key replaces it.
const QByteArray built_in_key = "Hq3vNw8TbY1kPz6RmC0xLd5sGf2uJa7e";

// A default child_result, with exit code -1, stands for openssl not being found on the path.
// run_child also reports -1 when the program did not start or end normally. The callers treat both
// cases as a skip, not a failure.
child_result run_openssl(const QStringList &arguments, const QByteArray &input) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (program.isEmpty())
        return {};
    return run_child(program, arguments, input);
}

// With -K and -iv, openssl enc takes the raw key and vector as hex, with no password or salt step.
// Thirty-two '0' digits are the sixteen zero bytes the filters start from. enc pads in the
// standard way, so these tests check that our padding matches it. Adding -d turns the same command
// into decryption.
QStringList openssl_arguments(bool decrypt) {
    QStringList arguments{QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"),
                          QStringLiteral("-K"),  QString::fromLatin1(built_in_key.toHex()),
                          QStringLiteral("-iv"), QString(32, QLatin1Char('0'))};
    if (decrypt)
        arguments << QStringLiteral("-d");
    return arguments;
}

} // namespace

// Registers chain with the meta-type system so QTest columns and QFETCH can carry it.
Q_DECLARE_METATYPE(chain)

class TestCipher : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void nistEncrypt_data();
    void nistEncrypt();
    void nistDecrypt_data();
    void nistDecrypt();
    void padding_data();
    void padding();
    void roundTrip_data();
    void roundTrip();
    void opensslReadsOurs_data();
    void opensslReadsOurs();
    void weReadOpenssl_data();
    void weReadOpenssl();
    void damagedCipherText_data();
    void damagedCipherText();
    void filterStartsOverForEachStream();
    void keyFromEnvironment();
    void wrongKeyLength_data();
    void wrongKeyLength();
    void filterRejectsWrongKeyLength();

private:
    void addChains();
    void addSizes();
};

void TestCipher::initTestCase() {
    // With the variable removed, the private text functions fall back to built_in_key. padding and
    // both openssl tests depend on that, and a value inherited from the shell would change the
    // key.
    qunsetenv("VELMORIC_PRIVATE_KEY");
}

// Shared by tests that take only a chain kind: one row with the filter reading, one with it
// writing.
void TestCipher::addChains() {
    QTest::addColumn<chain>("kind");
    QTest::newRow("input chain") << chain::input;
    QTest::newRow("output chain") << chain::output;
}

void TestCipher::nistEncrypt_data() {
    addChains();
}

void TestCipher::nistEncrypt() {
    QFETCH(chain, kind);
    // 64 bytes in, exactly four blocks.
    const QByteArray cipher = through<encrypt_filter>(nist_key, nist_plain_for_zero_iv(), kind);
    // Whole-block input still gets a full padding block.
    QCOMPARE(cipher.size(), nist_cipher.size() + 16);
    // The four data blocks must equal the published cipher text.
    QCOMPARE(cipher.left(nist_cipher.size()).toHex(), nist_cipher.toHex());
    // The padding block is chained after the fourth cipher block, so it cannot be enciphered on
    // its own. It is taken from the raw CBC encryption of the plain text followed by sixteen 0x10
    // bytes.
    QCOMPARE(cipher.mid(nist_cipher.size()).toHex(),
             raw_encrypt(nist_key, nist_plain_for_zero_iv() + QByteArray(16, '\x10'))
                 .mid(nist_cipher.size())
                 .toHex());
}

// Each chain kind is tried with the bare 64-byte vector and again with an enciphered fifth padding
// block appended.
void TestCipher::nistDecrypt_data() {
    QTest::addColumn<chain>("kind");
    QTest::addColumn<bool>("paddingBlock");
    QTest::newRow("input chain") << chain::input << false;
    QTest::newRow("output chain") << chain::output << false;
    QTest::newRow("input chain, padding block") << chain::input << true;
    QTest::newRow("output chain, padding block") << chain::output << true;
}

void TestCipher::nistDecrypt() {
    QFETCH(chain, kind);
    QFETCH(bool, paddingBlock);
    QByteArray cipher = nist_cipher;
    // The fifth block is sixteen 0x10 bytes chained after the vector. Decryption must strip it and
    // deliver the same 64 bytes as without it.
    if (paddingBlock)
        cipher = raw_encrypt(nist_key, nist_plain_for_zero_iv() + QByteArray(16, '\x10'));
    // Without the padding block the text ends in 0x10 but not in sixteen of them: kept whole.
    QCOMPARE(through<decrypt_filter>(nist_key, cipher, kind).toHex(),
             nist_plain_for_zero_iv().toHex());
}

// Each row gives the exact final plain bytes the decrypting side sees and what decrypt_private
// must keep. Bytes are dropped only when the last byte n is nonzero, no larger than the text, and
// the last n bytes all equal n. For example, 13 'a' followed by three 0x03 leaves the 13 'a'. The
// ending 0x02, 0x05 keeps all 16 bytes, because the last five bytes are not all 5. A run of 31 is
// removed, while 48 bytes of 48 are kept.
void TestCipher::padding_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("delivered");

    const QByteArray a13(13, 'a');
    QTest::newRow("three bytes of 3") << a13 + QByteArray(3, '\x03') << a13;
    QTest::newRow("one byte of 1") << QByteArray(15, 'a') + '\x01' << QByteArray(15, 'a');
    QTest::newRow("ends 2, 5") << QByteArray(14, 'a') + "\x02\x05"
                               << QByteArray(14, 'a') + "\x02\x05";
    QTest::newRow("last byte 0") << QByteArray(15, 'a') + '\0' << QByteArray(15, 'a') + '\0';
    QTest::newRow("last byte beyond the text")
        << QByteArray(15, 'a') + '\x20' << QByteArray(15, 'a') + '\x20';
    QTest::newRow("all bytes 17 in 16") << QByteArray(16, '\x11') << QByteArray(16, '\x11');
    QTest::newRow("whole text is padding") << QByteArray(16, '\x10') << QByteArray();
    QTest::newRow("padding over two blocks")
        << QByteArray(28, 'a') + QByteArray(20, '\x14') << QByteArray(28, 'a');
    QTest::newRow("padding 31") << QByteArray(17, 'a') + QByteArray(31, '\x1f')
                                << QByteArray(17, 'a');
    // Longer than any padding a writer may add: taken as data.
    QTest::newRow("48 bytes of 48") << QByteArray(48, '\x30') << QByteArray(48, '\x30');
}

void TestCipher::padding() {
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, delivered);
    // Enciphered without padding under the built-in key, so the chosen last bytes reach the
    // decrypting side unchanged.
    const QByteArray cipher = raw_encrypt(built_in_key, plain);
    // Confirms raw_encrypt dropped nothing: every row is made of whole blocks.
    QCOMPARE(cipher.size(), plain.size());
    // decrypt_private uses the built-in key here because initTestCase removed the variable.
    QCOMPARE(QByteArray::fromStdString(velmoric::decrypt_private(cipher.toStdString())).toHex(),
             delivered.toHex());
}

void TestCipher::roundTrip_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<chain>("encryptKind");
    QTest::addColumn<chain>("decryptKind");

    // Sizes sit on both sides of the 16-byte block and of 4096, plus empty and a large text. Each
    // size runs with the usual chains (encrypting while writing, decrypting while reading) and
    // with the reverse.
    for (const int size : {0, 1, 15, 16, 17, 31, 32, 4095, 4096, 4097, 100000}) {
        QTest::addRow("%d, usual chains", size) << size << chain::output << chain::input;
        QTest::addRow("%d, other chains", size) << size << chain::input << chain::output;
    }
}

void TestCipher::roundTrip() {
    QFETCH(int, size);
    QFETCH(chain, encryptKind);
    QFETCH(chain, decryptKind);
    const QByteArray plain = random_bytes(size);
    const QByteArray cipher = through<encrypt_filter>(built_in_key, plain, encryptKind);
    // Padding always adds 1 to 16 bytes. For example, 0 bytes give 16, 15 give 16, 16 give 32, and
    // 17 give 32.
    QCOMPARE(cipher.size(), (size / 16 + 1) * 16);
    QVERIFY(through<decrypt_filter>(built_in_key, cipher, decryptKind) == plain);
}

// Rows cover the empty text, one byte, exactly one block, a 21-byte text whose last byte could
// pass for one byte of padding, and 9000 random bytes.
void TestCipher::addSizes() {
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("{");
    QTest::newRow("one block") << QByteArray("{\"locale\":\"ru\"}!");
    QTest::newRow("ends in 0x01") << QByteArray(20, 'x') + '\x01';
    QTest::newRow("several buffers") << random_bytes(9000);
}

void TestCipher::opensslReadsOurs_data() {
    addSizes();
}

void TestCipher::opensslReadsOurs() {
    QFETCH(QByteArray, plain);
    // Our encryption, openssl's decryption. Key, zero vector and padding must all agree for the
    // plain text to come back byte for byte.
    const QByteArray cipher =
        QByteArray::fromStdString(velmoric::encrypt_private(plain.toStdString()));
    const auto result = run_openssl(openssl_arguments(true), cipher);
    // -1 means openssl is missing or did not finish. A failed decryption gives some other nonzero
    // code, which the next check reports as a failure.
    if (result.exit_code == -1)
        QSKIP("the openssl program is not available");
    QCOMPARE(result.exit_code, 0);
    QVERIFY(result.out == plain);
}

void TestCipher::weReadOpenssl_data() {
    addSizes();
}

void TestCipher::weReadOpenssl() {
    QFETCH(QByteArray, plain);
    // openssl enciphers and decrypt_private must read its output. This checks the reverse
    // direction of opensslReadsOurs with the same rows.
    const auto result = run_openssl(openssl_arguments(false), plain);
    if (result.exit_code == -1)
        QSKIP("the openssl program is not available");
    QCOMPARE(result.exit_code, 0);
    QVERIFY(QByteArray::fromStdString(velmoric::decrypt_private(result.out.toStdString())) ==
            plain);
}

void TestCipher::damagedCipherText_data() {
    QTest::addColumn<QByteArray>("cipher");
    QTest::addColumn<QByteArray>("delivered");

    // No byte of the plain text can pass for padding, so whole blocks come out as they are.
    const QByteArray plain = "{\"system_name\":\"demo\",\"system_type\":\"alpha\"}";
    // The 44-byte plain text enciphers to 48 bytes: three blocks, the last carrying four bytes of
    // padding.
    const QByteArray cipher =
        QByteArray::fromStdString(velmoric::encrypt_private(plain.toStdString()));
    // Cutting five bytes leaves 43. The two whole blocks decrypt to the first 32 plain bytes, and
    // the broken third block is dropped.
    QTest::newRow("cut inside the last block")
        << cipher.chopped(5) << plain.left(cipher.size() - 16);
    // Seven trailing bytes make no whole block and are ignored. The three whole blocks still
    // decrypt and lose their padding.
    QTest::newRow("bytes after the last block") << cipher + "1234567" << plain;
    // Five bytes make no whole block, so nothing comes out, just as for empty input.
    QTest::newRow("shorter than a block") << cipher.left(5) << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestCipher::damagedCipherText() {
    QFETCH(QByteArray, cipher);
    QFETCH(QByteArray, delivered);
    // decrypt_private must not throw on any of these rows; it delivers what the whole blocks
    // decrypt to.
    QCOMPARE(QByteArray::fromStdString(velmoric::decrypt_private(cipher.toStdString())), delivered);
}

void TestCipher::filterStartsOverForEachStream() {
    // Copies of a filter share one state, so a second chain runs on the state the first
    // one closed.
    const decrypt_filter filter(nist_key.toStdString());
    // Both passes must give the published plain text. The second pass would start from the first
    // pass's last cipher block instead of the zero vector, unless closing the first chain put the
    // shared state back.
    for (int pass = 0; pass < 2; ++pass) {
        std::istringstream in(nist_cipher.toStdString());
        std::ostringstream out;
        boost::iostreams::filtering_istream stream;
        stream.push(filter);
        stream.push(in);
        boost::iostreams::copy(stream, out);
        QCOMPARE(QByteArray::fromStdString(out.str()).toHex(), nist_plain_for_zero_iv().toHex());
    }
}

void TestCipher::keyFromEnvironment() {
    // 32 bytes, the AES-256 key length, so the key is accepted.
    const QByteArray key = "0123456789abcdef0123456789abcdef";
    qputenv("VELMORIC_PRIVATE_KEY", key);
    const QByteArray cipher = QByteArray::fromStdString(velmoric::encrypt_private("{}"));
    // Removed before the checks, because a failing check returns at once and would otherwise leave
    // this key set for later tests.
    qunsetenv("VELMORIC_PRIVATE_KEY");
    QCOMPARE(through<decrypt_filter>(key, cipher, chain::input), QByteArray("{}"));
    // The same text does not decrypt to "{}" under the built-in key, so the environment key really
    // replaced it.
    QVERIFY(through<decrypt_filter>(built_in_key, cipher, chain::input) != "{}");
}

// Lengths of 0, 6, 31 and 33 bytes, all different from the 32 bytes that keyFromEnvironment uses.
void TestCipher::wrongKeyLength_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("short") << QByteArray("secret");
    QTest::newRow("31 bytes") << QByteArray(31, 'k');
    QTest::newRow("33 bytes") << QByteArray(33, 'k');
}

void TestCipher::wrongKeyLength() {
    QFETCH(QByteArray, key);
    // qputenv with an empty value leaves the variable set but empty, so the first row tests an
    // empty key rather than the built-in fallback.
    qputenv("VELMORIC_PRIVATE_KEY", key);
    QString message;
    try {
        // If nothing is thrown, message stays empty and the check for the variable's name fails.
        velmoric::encrypt_private("{}");
    } catch (const std::runtime_error &error) {
        message = QString::fromLocal8Bit(error.what());
    }
    // Removed before the checks, since a failing QVERIFY returns at once.
    qunsetenv("VELMORIC_PRIVATE_KEY");
    QVERIFY(message.contains(QLatin1String("VELMORIC_PRIVATE_KEY")));
    // The rejected value must not leak into messages.
    if (key.size() > 8)
        QVERIFY(!message.contains(QString::fromLatin1(key)));
}

void TestCipher::filterRejectsWrongKeyLength() {
    try {
        // The constructor itself must throw velmoric_error with code 211. Reaching QFAIL means the
        // key was taken.
        decrypt_filter filter(std::string(31, 'k'));
        QFAIL("a 31-byte key was accepted");
    } catch (const velmoric::velmoric_error &error) {
        QCOMPARE(error.code().value(), 211);
    }
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCipher)
#include "test_cipher.moc"
