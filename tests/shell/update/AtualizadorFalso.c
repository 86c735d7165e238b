/* Stands in for a program of the maker in the update tests: appends its own file name and its arguments to
   "iniciado.txt" in its folder, so a test sees that it was started and how. */
#include <libgen.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    char proprio[4096];
    ssize_t n = readlink("/proc/self/exe", proprio, sizeof proprio - 1);
    if (n < 0)
        return 1;
    proprio[n] = '\0';
    char copia[4096];
    strcpy(copia, proprio);
    char caminho[4200];
    snprintf(caminho, sizeof caminho, "%s/iniciado.txt", dirname(proprio));
    FILE* f = fopen(caminho, "a");
    if (!f)
        return 1;
    fputs(basename(copia), f);
    for (int i = 1; i < argc; ++i)
        fprintf(f, " %s", argv[i]);
    fputc('\n', f);
    fclose(f);
    return 0;
}
