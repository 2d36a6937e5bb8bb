// corvane-publish: makes a publisher's key pair, and turns a release folder into what the update
// server serves (the files, the update list and its signature).
#include "ReleasePublisher.h"
#include "ReleaseSignature.h"
#include "SafeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace {
// Printed by run for any command line it does not recognise, after which run returns 2.
const char* const Usage =
    "用法:\n"
    "  corvane-publish keygen <私钥文件>\n"
    "      生成发布者密钥对: 私钥写入文件(仅本人可读), 公钥写入 <私钥文件>.pub 并显示;\n"
    "      把显示的 PublicKey=... 一行加到各台电脑 vexa.ini 的 [vexa] 节。\n"
    "  corvane-publish release <发布目录> <服务器目录> <SubSys> <私钥文件> [选项]\n"
    "  corvane-publish release <发布目录> <服务器目录> <SubSys> --unsigned [选项]\n"
    "      发布目录的布局与程序目录相同; 文件复制到服务器目录下以版本号命名的新文件夹,\n"
    "      最后一步写出签名的 <SubSys>.htm; 公钥和版本号写入发布目录的 vexa.ini。\n"
    "      选项: --release <版本号>          (默认比服务器上已发布的大 1)\n"
    "            --days <天数>               (升级信息的有效期, 至少 1, 默认 90)\n"
    "            --previous-key <旧私钥文件>  (更换密钥: 用新私钥发布, 旧私钥为新公钥作保,\n"
    "                                         错过几个版本的电脑也能顺着密钥链接受)\n"
    "      --unsigned 发布不签名的升级信息, 只有 vexa.ini 设了 AllowUnsigned=1 的电脑接受。\n";

// Returns the key text with surrounding whitespace and the newline writeKey adds trimmed off. An
// unreadable file throws, and main reports that with exit code 1.
QByteArray readKey(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("无法读取私钥文件 " + path).toStdString());
    return f.readAll().trimmed();
}

// Adds the trailing newline that readKey trims again, and writes with the given permissions.
void writeKey(const QString& path, const QByteArray& text, QFileDevice::Permissions perms) {
    SafeFile::writeWhole(path, text + "\n", perms);
}

// args hold the command line without the program name. Returns 0 on success and 2 after printing
// Usage; failures inside the helpers come out as exceptions for main to catch.
int run(const QStringList& args, QTextStream& out) {
    if (args.size() == 2 && args[0] == QLatin1String("keygen")) {
        const QString secretPath = args[1];
        if (QFileInfo::exists(secretPath))
            throw std::runtime_error(("私钥文件已存在，不会覆盖: " + secretPath).toStdString());
        const ReleaseSignature::KeyPair pair = ReleaseSignature::makeKeyPair();
        // The secret key is readable and writable by the owner only. The .pub file is additionally
        // readable by group and others.
        writeKey(secretPath, pair.secretKey.toLatin1(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writeKey(secretPath + QStringLiteral(".pub"), pair.publicKey.toLatin1(),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
        // Printed in the exact form of the line to add to the [vexa] section of vexa.ini.
        out << "PublicKey=" << pair.publicKey << "\n";
        return 0;
    }
    if (args.size() >= 5 && args[0] == QLatin1String("release")) {
        ReleasePublisher::Options options;
        bool unsignedList = false;
        bool ok = true;
        // args[1] to args[3] are the release folder, server folder and SubSys, so options start at
        // index 4, where a bare argument is taken as the secret key file. A flag lacking its
        // value, an unknown argument or an unparsable number clears ok and stops the loop.
        // Example: "release a b S k --days x" fails toInt and prints Usage.
        for (int i = 4; i < args.size() && ok; ++i) {
            const QString& a = args[i];
            const bool hasValue = i + 1 < args.size();
            if (a == QLatin1String("--unsigned"))
                unsignedList = true;
            else if (a == QLatin1String("--release") && hasValue)
                options.release = args[++i].toLongLong(&ok);
            else if (a == QLatin1String("--days") && hasValue)
                options.validDays = args[++i].toInt(&ok);
            else if (a == QLatin1String("--previous-key") && hasValue)
                options.previousSecretKey = QString::fromLatin1(readKey(args[++i]));
            else if (i == 4 && !a.startsWith(QLatin1String("--")))
                options.secretKey = QString::fromLatin1(readKey(a));
            else
                ok = false;
        }
        // Signed by default: an unsigned list must be asked for.
        if (ok && unsignedList == options.secretKey.isEmpty()) {
            // Reached only with exactly one of a secret key or --unsigned; giving both or neither
            // falls through to Usage.
            for (const QString& file : ReleasePublisher::publish(args[1], args[2], args[3], options))
                out << file << "\n";
            if (unsignedList)
                out << "注意: 没有签名; 只有设了 AllowUnsigned=1 的电脑接受这份升级信息。\n";
            return 0;
        }
    }
    out << Usage;
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        QStringList args = app.arguments();
        // Drops the program name so the subcommand sits at index 0.
        args.removeFirst();
        return run(args, out);
    } catch (const std::exception& e) {
        err << "corvane-publish: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}
