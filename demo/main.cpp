// gerar-demo: writes the data of a demo shop as PostgreSQL COPY blocks on standard output.
//   gerar-demo [--produtos N] [--semente S] [--hoje AAAA-MM-DD] | psql ...
#include "demo/GeradorDemo.h"

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    if (argumentos.contains(QLatin1String("--help")) || argumentos.contains(QLatin1String("-h"))) {
        std::fputs("uso: gerar-demo [--produtos N] [--semente S] [--hoje AAAA-MM-DD]\n"
                   "Escreve os dados de uma loja de demonstração (blocos COPY do PostgreSQL) na saída padrão.\n",
                   stdout);
        return 0;
    }
    QString erro;
    const auto opcoes = demo::lerOpcoes(argumentos, &erro);
    if (!opcoes) {
        std::fprintf(stderr, "gerar-demo: %s\n", erro.toLocal8Bit().constData());
        return 2;
    }
    demo::gerarDados(*opcoes, stdout);
    return std::ferror(stdout) ? 1 : 0;
}
