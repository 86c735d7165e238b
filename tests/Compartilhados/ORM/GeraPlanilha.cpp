// Writes the workbooks of the reader's tests with libxlsxwriter. A program of its own: libxlsxwriter carries
// its own copy of minizip, whose symbols clash with QuaZip's in one process.
#include <cstring>
#include <xlsxwriter.h>

static int produtos(const char* nome)
{
    lxw_workbook* wb = workbook_new(nome);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Produtos");
    workbook_add_worksheet(wb, "Outra"); // only the first sheet counts
    lxw_format* data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy hh:mm");
    lxw_format* dinheiro = workbook_add_format(wb);
    format_set_num_format(dinheiro, "\"R$\" #,##0.00");
    const char* titulos[] = {" Descricao ", "Preco", "ATIVO", "Validade", "Qtd", "Texto", "preco"};
    for (int c = 0; c < 7; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titulos[c], nullptr);
    lxw_datetime dt = {2024, 3, 5, 14, 30, 0};
    worksheet_write_string(ws, 1, 0, "Açúcar D'ouro 🍬", nullptr);
    worksheet_write_number(ws, 1, 1, 12.5, dinheiro);
    worksheet_write_boolean(ws, 1, 2, 1, nullptr);
    worksheet_write_datetime(ws, 1, 3, &dt, data);
    worksheet_write_number(ws, 1, 4, 7, nullptr);
    worksheet_write_string(ws, 1, 5, "12,5", nullptr);
    worksheet_write_number(ws, 1, 6, 99, nullptr);
    worksheet_write_string(ws, 2, 0, "Feijão", nullptr);
    worksheet_write_number(ws, 2, 1, 8, nullptr);
    worksheet_write_boolean(ws, 2, 2, 0, nullptr);
    worksheet_write_string(ws, 2, 3, "05/03/2024", nullptr); // a date written as text is no date
    worksheet_write_string(ws, 2, 5, "Yes", nullptr);
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}

static int titulos(const char* nome)
{
    lxw_workbook* wb = workbook_new(nome);
    worksheet_write_string(workbook_add_worksheet(wb, nullptr), 0, 0, "Preco", nullptr);
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    if (std::strcmp(argv[1], "produtos") == 0)
        return produtos(argv[2]);
    if (std::strcmp(argv[1], "titulos") == 0)
        return titulos(argv[2]);
    return 2;
}
