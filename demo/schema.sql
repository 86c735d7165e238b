-- Tables of the shop's management system that the label program reads.
--
-- The shop database belongs to the management system (back office, point of sale, mobile apps); the label
-- program only reads these tables (and writes a few columns: marks and generated barcodes). Its own tables
-- (settings row, mobile print queue, print log, selected products) come from its update scripts and are not
-- created here. Columns that those scripts add to shop tables are declared here with the same or a wider
-- type, so that a later run of the scripts finds them in place.
--
-- Usable on its own for an empty shop. demo/carregar runs the part above the line "-- @depois-dos-dados",
-- copies the generated rows in, then runs the rest (keys between tables and indexes).

SET client_min_messages = warning;

CREATE TABLE cidade (
    codcidade serial NOT NULL,
    nomecidade varchar(60) NOT NULL,
    uf char(2) NOT NULL,
    codigoibge varchar(7),
    CONSTRAINT pkcidade PRIMARY KEY (codcidade)
);

-- The shop itself (one row).
CREATE TABLE emitente (
    codemitente serial NOT NULL,
    razaosocial varchar(65) NOT NULL,
    nomefantasia varchar(41),
    cnpjcpf varchar(18),
    inscricaoestadual varchar(20),
    logradouro varchar(60),
    numero varchar(10),
    complemento varchar(60),
    bairro varchar(60),
    cep varchar(9),
    codcidade integer NOT NULL,
    telefone varchar(20),
    whatsapp varchar(20),
    instagram varchar(60),
    email varchar(100),
    dataliberacao date,
    dataultimaabertura date,
    versaosistema varchar(20),
    versaobanco varchar(20),
    versaosintegra varchar(20),
    versaospedicms varchar(20),
    versaospedpiscofins varchar(20),
    versaoparvolinopdv varchar(20),
    CONSTRAINT pkemitente PRIMARY KEY (codemitente)
);

CREATE TABLE fornecedor (
    codfornecedor serial NOT NULL,
    razaossocialnome varchar(65) NOT NULL,
    nomefantasia varchar(65),
    cnpjcpf varchar(18),
    telefone varchar(20),
    codcidade integer,
    CONSTRAINT pkfornecedor PRIMARY KEY (codfornecedor)
);

CREATE TABLE grupo (
    codgrupo serial NOT NULL,
    nomegrupo varchar(50) NOT NULL,
    CONSTRAINT pkgrupo PRIMARY KEY (codgrupo)
);

CREATE TABLE marca (
    codmarca serial NOT NULL,
    marcadescricao varchar(50) NOT NULL,
    CONSTRAINT pkmarca PRIMARY KEY (codmarca)
);

CREATE TABLE colecao (
    codcolecao serial NOT NULL,
    nomecolecao varchar(50) NOT NULL,
    CONSTRAINT pkcolecao PRIMARY KEY (codcolecao)
);

-- Nutrition tables sent to the scales.
CREATE TABLE informacoesnutricionais (
    codinformacoesnutricionais serial NOT NULL,
    descricao varchar(60),
    porcao varchar(10),
    unidadeporcao varchar(10),
    qtdvenergeticokcal numeric(15,4) DEFAULT 0,
    qtdcarboidratos numeric(15,4) DEFAULT 0,
    qtdproteinas numeric(15,4) DEFAULT 0,
    qtdgtotais numeric(15,4) DEFAULT 0,
    qtdgsaturadas numeric(15,4) DEFAULT 0,
    qtdgtrans numeric(15,4) DEFAULT 0,
    qtdfalimentar numeric(15,4) DEFAULT 0,
    qtdsodio numeric(15,4) DEFAULT 0,
    pvdiariovenergetico numeric(15,4) DEFAULT 0,
    pvdiariocarboidratos numeric(15,4) DEFAULT 0,
    pvdiarioproteinas numeric(15,4) DEFAULT 0,
    pvdiariogtotais numeric(15,4) DEFAULT 0,
    pvdiariogsaturadas numeric(15,4) DEFAULT 0,
    pvdiariofalimentar numeric(15,4) DEFAULT 0,
    pvdiariosodio numeric(15,4) DEFAULT 0,
    CONSTRAINT pkinformacoesnutricionais PRIMARY KEY (codinformacoesnutricionais)
);

CREATE TABLE produto (
    codproduto serial NOT NULL,
    descricao varchar(120) NOT NULL,
    descricaoexpandida text,
    unidademedida varchar(10) DEFAULT 'UN',
    preco numeric(15,4) DEFAULT 0,
    precorevenda numeric(15,4) DEFAULT 0,
    custodecompra numeric(15,4) DEFAULT 0,
    quantidade numeric(15,4) DEFAULT 0,
    peso numeric(15,4) DEFAULT 0,
    codfornecedor integer,
    codgrupo integer,
    codmarca integer,
    codcolecao integer,
    codalternativoa varchar(50),
    codalternativob varchar(50),
    codalternativoc varchar(50),
    aplicacao varchar(255),
    tipo varchar(20) DEFAULT 'Produto',
    classe varchar(30) DEFAULT 'Comercializável',
    inativo boolean DEFAULT false,
    promocao boolean DEFAULT false,
    marcadoretiqueta boolean DEFAULT false,
    locacao01 varchar(15),
    locacao02 varchar(15),
    proporcaocalculopreco numeric(15,4) DEFAULT 0,
    unidadeproporcional varchar(10),
    composicaoetiqueta text,
    validade integer DEFAULT 0,
    validaderefriado integer DEFAULT 0,
    diasaposaberto varchar(60),
    outrasinformacoes text,
    ingredientes text,
    obsindividual text,
    tipoalimento varchar(30),
    temperatura varchar(60),
    valor_eneretico_gramas varchar(20),
    valor_carboidratos_gramas varchar(20),
    valor_acucarestotais_gramas varchar(20),
    valor_acucares_adicionado_gramas varchar(20),
    valor_proteinas_gramas varchar(20),
    valor_gordura_gramas varchar(20),
    valor_gordura_saturada_gramas varchar(20),
    valor_gordura_trans_gramas varchar(20),
    valor_fibras_alimentares_gramas varchar(20),
    valor_sodio_alimentares_gramas varchar(20),
    valor_gramatura varchar(20),
    outrosinfo text,
    codinformacoesnutricionais integer,
    datacadastro date DEFAULT CURRENT_DATE,
    updated_at timestamp without time zone DEFAULT LOCALTIMESTAMP(0),
    diaslembrar integer DEFAULT 0,
    CONSTRAINT pkproduto PRIMARY KEY (codproduto)
);

-- One row per barcode of a product. A pack barcode (fatorbaixa > 1) sells that many units at once;
-- indicedesconto > 0 gives the pack its own price: (preco / indicedesconto) * fatorbaixa.
CREATE TABLE codigobarra (
    codcodigobarra serial NOT NULL,
    codproduto integer NOT NULL,
    codigobarra varchar(14) NOT NULL,
    fatorbaixa integer DEFAULT 1,
    indicedesconto double precision DEFAULT 0,
    campo1 varchar(50),
    campo2 varchar(50),
    quantidadecodbarra double precision,
    marcador boolean DEFAULT false,
    status varchar(10) DEFAULT 'Ativo',
    utilizaressecodigonfe boolean DEFAULT false,
    created_at timestamp without time zone DEFAULT LOCALTIMESTAMP(0),
    updated_at timestamp without time zone DEFAULT LOCALTIMESTAMP(0),
    CONSTRAINT pkcodigobarra PRIMARY KEY (codcodigobarra)
);

-- Sizes and size/colour variants of apparel products.
CREATE TABLE tamanhos (
    codtamanho serial NOT NULL,
    descricao varchar(20) NOT NULL,
    sequenciamanual integer DEFAULT 0,
    CONSTRAINT pktamanhos PRIMARY KEY (codtamanho)
);

CREATE TABLE grade (
    codgrade serial NOT NULL,
    codproduto integer NOT NULL,
    nomegrade varchar(30),
    codtamanho integer,
    codcor integer,
    cor varchar(30),
    codigobarra varchar(14),
    quantidade numeric(15,4) DEFAULT 0,
    CONSTRAINT pkgrade PRIMARY KEY (codgrade)
);

-- Nutrition facts per 100 g (amounts as typed) and their daily-value percentages.
CREATE TABLE informacoesadicionaisproduto (
    codinformacoesadicionaisproduto serial NOT NULL,
    codproduto integer NOT NULL,
    quantidadeporporcao varchar(20),
    valorenergetico varchar(20),
    valorenergeticoporc numeric(15,4) DEFAULT 0,
    carboidratos varchar(20),
    carboidratosporc numeric(15,4) DEFAULT 0,
    proteinas varchar(20),
    proteinasporc numeric(15,4) DEFAULT 0,
    gordurastotais varchar(20),
    gordurastotaisporc numeric(15,4) DEFAULT 0,
    gordurassaturadas varchar(20),
    gordurassaturadasporc numeric(15,4) DEFAULT 0,
    gordurastrans varchar(20),
    gordurastransporc numeric(15,4) DEFAULT 0,
    colesterol varchar(20),
    colesterolporc numeric(15,4) DEFAULT 0,
    fibraalimentar varchar(20),
    fibraalimentarporc numeric(15,4) DEFAULT 0,
    calcio varchar(20),
    calcioporc numeric(15,4) DEFAULT 0,
    ferro varchar(20),
    ferroporc numeric(15,4) DEFAULT 0,
    sodio varchar(20),
    sodioporc numeric(15,4) DEFAULT 0,
    acucarestotais varchar(20),
    acucarestotaisporc numeric(15,4) DEFAULT 0,
    acucaresadicionados varchar(20),
    acucaresadicionadosporc numeric(15,4) DEFAULT 0,
    CONSTRAINT pkinformacoesadicionaisproduto PRIMARY KEY (codinformacoesadicionaisproduto)
);

-- Recipes: the source products (ingredients) of a produced product.
CREATE TABLE produtoorigemfinal (
    id serial NOT NULL,
    codprodutoorigem integer NOT NULL,
    codprodutofinal integer NOT NULL,
    quantidade numeric(15,4) DEFAULT 0,
    tipo varchar(20),
    precoreceita numeric(15,4) DEFAULT 0,
    CONSTRAINT pkprodutoorigemfinal PRIMARY KEY (id)
);

CREATE TABLE loteproduto (
    codloteproduto serial NOT NULL,
    codproduto integer NOT NULL,
    numerolote varchar(30) NOT NULL,
    quantidadelote double precision DEFAULT 0,
    datacompra date,
    datavalidade date,
    status varchar(10) DEFAULT 'Ativo',
    cprodanvisa varchar(13),
    CONSTRAINT pkloteproduto PRIMARY KEY (codloteproduto)
);

CREATE TABLE precoporquantidadeproduto (
    codprecoporquantidadeproduto serial NOT NULL,
    codproduto integer NOT NULL,
    quantidade numeric(15,4) NOT NULL,
    valorunitario numeric(15,4) DEFAULT 0,
    descontopreco numeric(15,4) DEFAULT 0,
    CONSTRAINT pkprecoporquantidadeproduto PRIMARY KEY (codprecoporquantidadeproduto)
);

-- The supplier's own code of a product.
CREATE TABLE codigoexterno (
    codcodigoexterno serial NOT NULL,
    codproduto integer NOT NULL,
    codfornecedor integer NOT NULL,
    codigoexterno varchar(20) NOT NULL,
    exportado boolean DEFAULT false,
    descricaoproduto varchar(65),
    CONSTRAINT pkcodigoexterno PRIMARY KEY (codcodigoexterno)
);

CREATE TABLE promocao (
    codpromocao serial NOT NULL,
    descricao varchar(60) NOT NULL,
    tipopromocao varchar(20) DEFAULT 'Normal',
    status boolean DEFAULT true,
    datainicial date,
    datafinal date,
    CONSTRAINT pkpromocao PRIMARY KEY (codpromocao)
);

CREATE TABLE promocaoproduto (
    codpromocaoproduto serial NOT NULL,
    codpromocao integer NOT NULL,
    codproduto integer NOT NULL,
    precoantigo numeric(15,4),
    precopromocao numeric(15,4),
    CONSTRAINT pkpromocaoproduto PRIMARY KEY (codpromocaoproduto)
);

-- Price changes written by the back office; the label program flags them printed.
CREATE TABLE alteracaodepreco (
    codalteracaodepreco serial NOT NULL,
    codproduto integer NOT NULL,
    dataalteracao timestamp without time zone DEFAULT LOCALTIMESTAMP(0),
    precoanterior numeric(15,4),
    preconovo numeric(15,4),
    impresso boolean DEFAULT false,
    CONSTRAINT pkalteracaodepreco PRIMARY KEY (codalteracaodepreco)
);

CREATE TABLE cliente (
    codcliente serial NOT NULL,
    razaosocialnome varchar(65) NOT NULL,
    cnpjcpf varchar(18),
    codfidelidade varchar(14),
    logradouro varchar(60),
    numero varchar(10),
    complemento varchar(60),
    bairro varchar(60),
    cep varchar(9),
    codcidade integer,
    telefone varchar(20),
    CONSTRAINT pkcliente PRIMARY KEY (codcliente)
);

CREATE TABLE vendedor (
    codvendedor serial NOT NULL,
    nome varchar(60) NOT NULL,
    CONSTRAINT pkvendedor PRIMARY KEY (codvendedor)
);

-- Sales invoices (one row per invoice, with its number of packages).
CREATE TABLE venda (
    codvenda serial NOT NULL,
    numeronf integer NOT NULL,
    datavenda date,
    codcliente integer NOT NULL,
    codvendedor integer,
    numerovolume integer DEFAULT 1,
    quantidade numeric(15,4) DEFAULT 0,
    valortotal numeric(15,4) DEFAULT 0,
    CONSTRAINT pkvenda PRIMARY KEY (codvenda)
);

-- Sales orders and service orders.
CREATE TABLE pedidovenda (
    codpedidovenda serial NOT NULL,
    datapedido date,
    dataentrega date,
    codcliente integer,
    codvendedor integer,
    valortotal numeric(15,4) DEFAULT 0,
    CONSTRAINT pkpedidovenda PRIMARY KEY (codpedidovenda)
);

-- Purchase invoices and their lines.
CREATE TABLE compra (
    codcompra serial NOT NULL,
    numeronf integer NOT NULL,
    codfornecedor integer NOT NULL,
    dataemissao date,
    dataentrada date,
    valortotal numeric(15,4) DEFAULT 0,
    CONSTRAINT pkcompra PRIMARY KEY (codcompra)
);

CREATE TABLE produtocompra (
    codprodutocompra serial NOT NULL,
    codcompra integer NOT NULL,
    codproduto integer NOT NULL,
    quantidade numeric(15,4) DEFAULT 0,
    valorunitario numeric(15,4) DEFAULT 0,
    valortotal numeric(15,4) DEFAULT 0,
    CONSTRAINT pkprodutocompra PRIMARY KEY (codprodutocompra)
);

-- Services weighed and priced at the counter.
CREATE TABLE precadastroservico (
    codservico serial NOT NULL,
    descricao varchar(60) NOT NULL,
    peso numeric(15,4) DEFAULT 0,
    preco numeric(15,4) DEFAULT 0,
    codigo varchar(14),
    CONSTRAINT pkprecadastroservico PRIMARY KEY (codservico)
);

-- Point-of-sale registers (the framework's data module declares a query over them).
CREATE TABLE caixa (
    codcaixa serial NOT NULL,
    codmodeloserie integer,
    numerocaixa varchar(4),
    modelo varchar(30),
    marca varchar(30),
    codvenda varchar(15),
    status varchar(50) DEFAULT 'Livre',
    modeloimpressoragaveta varchar(60),
    portaimpressoragaveta varchar(60),
    tamanhofontelistaprodutos integer DEFAULT 8,
    negritofontelistaprodutos boolean DEFAULT false,
    diaaberto boolean DEFAULT false,
    operadoraberto boolean DEFAULT false,
    datadiaaberto timestamp without time zone,
    codfuncionarioaberturadia integer,
    dataultimaabertura date,
    numeroloja varchar(4),
    numeroserieimpressora varchar(30),
    emcontigencia boolean DEFAULT false,
    datahoraentradacontigencia timestamp without time zone,
    qtdemcontigencia integer DEFAULT 0,
    atualizarcontigencia boolean DEFAULT false,
    codmovimentoacumulado integer,
    restaurante boolean DEFAULT false,
    pdvcomandatouch boolean DEFAULT false,
    CONSTRAINT pkcaixa PRIMARY KEY (codcaixa)
);

-- Computers that take label requests from the mobile apps.
CREATE TABLE destinoetiqueta (
    coddestinoetiqueta serial NOT NULL,
    destinoetiqueta varchar(100) NOT NULL,
    CONSTRAINT pkdestinoetiqueta PRIMARY KEY (coddestinoetiqueta)
);

-- General settings of the management system. versaobanco is the index of the last update script run
-- (empty: none yet).
CREATE TABLE configuracao (
    codconfiguracao serial NOT NULL,
    versaobanco varchar(20),
    pdvquantidade4casasdecimais boolean DEFAULT false,
    pdvsomentecomercializavel boolean DEFAULT false,
    CONSTRAINT pkconfiguracao PRIMARY KEY (codconfiguracao)
);

CREATE TABLE configuracao2 (
    codconfiguracao serial NOT NULL,
    informarnomeaoabrirmesa boolean DEFAULT false,
    restaurantealteratotalmobile boolean DEFAULT false,
    rest_supsang_motivo_obrigatorio boolean DEFAULT false,
    permitirgarcomjuntarmesa boolean DEFAULT false,
    appprodutocomfoto boolean DEFAULT false,
    localizacaoficha boolean DEFAULT false,
    ficasomenteqtdpositiva boolean DEFAULT false,
    app_naosaidamesaaosalvaritens boolean DEFAULT false,
    casasdecimaisquantidadeapp integer DEFAULT 0,
    apppedidoexibeoutrosest boolean DEFAULT false,
    appusapedidocontagem boolean DEFAULT false,
    appexibirenviarparast boolean DEFAULT false,
    appcoletorusaleitormanual boolean DEFAULT false,
    appcoletornaodigitarquantidadeaolercodigo boolean DEFAULT false,
    app_logo_relatorio bytea,
    appalternativopesquisanumerica boolean DEFAULT false,
    segundosexportarimportarapi integer DEFAULT 0,
    ultimaexportacaoimportacaoapi timestamp without time zone,
    app_pedido_nao_valida_preco_alterado boolean DEFAULT false,
    app_pedido_excluir_ao_cancelar boolean DEFAULT false,
    app_pedido_permite_excluir_nao_exportado boolean DEFAULT false,
    app_pedido_permite_liberar_para_importar_novamente boolean DEFAULT false,
    app_pedido_exibir_marca boolean DEFAULT false,
    app_pedido_produto_com_foto boolean DEFAULT false,
    app_codmodeloserie_nfe integer DEFAULT 0,
    app_codcaixa integer DEFAULT 0,
    codcaixaintegracao integer DEFAULT 0,
    integracao_etapa_em_rota boolean DEFAULT false,
    integracao_etapa_pronto boolean DEFAULT false,
    integracao_etapa_finalizado boolean DEFAULT false,
    integracao_solicitar_entregador boolean DEFAULT false,
    integracao_painel_refresh_seg integer DEFAULT 0,
    integracao_painel_ocultar_balcao boolean DEFAULT false,
    integracao_desconto_como_pagamento boolean DEFAULT false,
    integracao_codforma_desconto integer DEFAULT 0,
    integracao_impressao_local_integrador boolean DEFAULT false,
    integracao_impressao_local_painel boolean DEFAULT false,
    app_codcliente_padrao integer DEFAULT 0,
    app_pedido_exporta_fiscal boolean DEFAULT false,
    app_pedido_exibir_preco boolean DEFAULT false,
    app_pedido_exibir_preco_revenda boolean DEFAULT false,
    app_pedido_exibir_preco_pmc boolean DEFAULT false,
    appexibirapenasmesapesquisada boolean DEFAULT false,
    app_habilita_cancelar_mesa boolean DEFAULT false,
    baixarestoquepedidovenda boolean DEFAULT false,
    caminhocopiaxmlnfce text,
    pdv_email_enviarao_finalizarvenda text,
    identificacaoacrescimo text,
    exibiralertapromocaoporquantidade boolean DEFAULT false,
    pdvqrcodetefnatela boolean DEFAULT false,
    tef_codigoloja text,
    tef_ip text,
    mp_token text,
    mp_user_id text,
    mp_external_id text,
    mp_loja text,
    conferenciapdv boolean DEFAULT false,
    naoimprimircomprovantetef boolean DEFAULT false,
    pdvconfirmaimpressaotef boolean DEFAULT false,
    perguntarimprimircomprovantetef boolean DEFAULT false,
    guiaproducaopdv text,
    pdvguiaretirada boolean DEFAULT false,
    app_pedido_formapagamento_inicio boolean DEFAULT false,
    app_restaurante_nomeaberturamesa boolean DEFAULT false,
    pdvtamanhofonteprodutocupom integer DEFAULT 0,
    app_pedido_exibircodalternativo_rel boolean DEFAULT false,
    app_pedido_exibir_bonificacao_item boolean DEFAULT false,
    fecharsemprecomopedido boolean DEFAULT false,
    integracao_online integer DEFAULT 0,
    integracao_credito integer DEFAULT 0,
    integracao_debito integer DEFAULT 0,
    integracao_dinheiro integer DEFAULT 0,
    integracao_refeicao integer DEFAULT 0,
    integracao_alimentacao integer DEFAULT 0,
    integracao_giftcard integer DEFAULT 0,
    integracao_carteiradigital integer DEFAULT 0,
    integracao_pix integer DEFAULT 0,
    integracao_outros integer DEFAULT 0,
    app_valorminimopedido numeric(15,4) DEFAULT 0,
    app_exportarpedidoautomaticamente boolean DEFAULT false,
    app_minutosdestacarmesaultimopedido integer DEFAULT 0,
    app_informartelefoneclienteaberturamesa boolean DEFAULT false,
    app_perguntaretiquetafundopreto boolean DEFAULT false,
    app_pastaimagens text,
    app_terminal_img_aguardando_pdv text,
    app_terminal_img_aguardando_pos text,
    app_terminal_img_pagamento_iniciado text,
    app_cardapiodigital_img_carrossel text,
    app_cardapiodigital_obrigarnomecliente boolean DEFAULT false,
    app_cardapiodigital_segundosretornoidle integer DEFAULT 0,
    app_cardapiodigital_minutosinatividade integer DEFAULT 0,
    app_autoatendimento_scan_img_carrossel text,
    app_autoatendimento_touch_img_carrossel text,
    app_autoatendimento_comanda_img_carrossel text,
    app_autoatendimento_minutos_inatividade integer DEFAULT 0,
    app_autoatendimento_segundos_retorno_idle integer DEFAULT 0,
    aa_solicitar_cpf_iniciovenda boolean DEFAULT false,
    aa_solicitar_telefone_iniciovenda boolean DEFAULT false,
    aa_tirar_foto_iniciovenda boolean DEFAULT false,
    aa_segundos_foto_iniciovenda integer DEFAULT 0,
    aa_audiopersonalizado_iniciar text,
    capturavideo_habilitado boolean DEFAULT false,
    app_terminal_img_aguardadno_pdv text,
    cashbackvalidade integer DEFAULT 0,
    cashback_mesa boolean DEFAULT false,
    cashback_entrega boolean DEFAULT false,
    cashback_balcao boolean DEFAULT false,
    cashback_pdv boolean DEFAULT false,
    cashback_pedido boolean DEFAULT false,
    cashbackporcentagemmaxima numeric(15,4) DEFAULT 0,
    app_usa_acrescimofp_pedido boolean DEFAULT false,
    naoimportaracrescimoentrega boolean DEFAULT false,
    app_pedido_naoexibircodigo_rel boolean DEFAULT false,
    rest_quebrarlinhaobsitens boolean DEFAULT false,
    app_ficha_iniciaselecionadoprimeirogrupo boolean DEFAULT false,
    app_ps_dinheiro integer,
    app_ps_credito integer,
    app_ps_debito integer,
    app_ps_pix integer,
    app_pedido_sincronizaprodutoiniciopedido boolean DEFAULT false,
    app_pedido_validaquantidade boolean DEFAULT false,
    app_pedido_validaquantidade_antesdeexportarpedido boolean DEFAULT false,
    app_horas_validade_ficha integer DEFAULT 0,
    app_imprimir_qrcode_fichar boolean DEFAULT false,
    app_imprimir_qrcode_ingresso boolean DEFAULT false,
    app_pedidovenda_exibeobsitem_pdf boolean DEFAULT false,
    entrega_impressora_promissoria text,
    pdv_alerta_tela_cheia boolean DEFAULT false,
    ativaregrasreforma boolean DEFAULT false,
    app_pdv_iniciargrupoaberto boolean DEFAULT false,
    app_pdv_importarcomanda boolean DEFAULT false,
    app_pedido_exibirparcelas_abertas_iniciopedido boolean DEFAULT false,
    app_pedido_diasbloquear_parcelasvencidas integer DEFAULT 0,
    app_codformapagamento_destaquedesconto_addprodutopedido integer,
    app_pedido_usar_debito_credito boolean DEFAULT false,
    app_ingresso_solicitaobs boolean DEFAULT false,
    app_ingresso_filtrardata_ficha boolean DEFAULT false,
    app_ingresso_vender_umaunidade boolean DEFAULT false,
    app_solicita_troca_bobina_apos_cm integer DEFAULT 0,
    app_senhaadm_erroimpressao boolean DEFAULT false,
    apikeydashboard text,
    app_msitef_logico text,
    app_msitef_cnpj_lojista text,
    tefsmartpos boolean DEFAULT false,
    app_fotoproduto_ficha_ingresso boolean DEFAULT false,
    app_ficha_ingresso_descontoacrescimo_formapagamento boolean DEFAULT false,
    app_pagamento_preencher_valor_restante boolean DEFAULT false,
    pdvcodbalancaelgindt boolean DEFAULT false,
    pdvcodbalancaelgindtcodigo5 boolean DEFAULT false,
    app_inserir_item_direto boolean DEFAULT false,
    app_pagamento_direto boolean DEFAULT false,
    app_ficha_obsproduto boolean DEFAULT false,
    app_ficha_imprimir_producao boolean DEFAULT false,
    app_fechamento_exibir_recebimentos boolean DEFAULT false,
    app_fechamento_exibir_transacoes boolean DEFAULT false,
    app_fechamento_exibir_transacoes_canceladas boolean DEFAULT false,
    app_fechamento_exibir_totais_ficha boolean DEFAULT false,
    app_fechamento_exibir_totais_ingresso boolean DEFAULT false,
    app_fechamento_exibir_totais_mesa boolean DEFAULT false,
    app_fechamento_exibir_totais_pdv boolean DEFAULT false,
    app_fechamento_exibir_totais_pedido boolean DEFAULT false,
    app_fechamento_exibir_pagamento_avulso boolean DEFAULT false,
    app_fechamento_exibir_produtos boolean DEFAULT false,
    app_mesa_conta_naoexibir_obsitem boolean DEFAULT false,
    app_mesa_pagamento_solicitarpagando boolean DEFAULT false,
    importaritempossuieentrada boolean DEFAULT false,
    atualizartotalpagamentoportotalprodutos boolean DEFAULT false,
    restaurante_valor_maximo_desconto numeric(15,4) DEFAULT 0,
    utilizartotalporcliente boolean DEFAULT false,
    rest_sem_comissao_inicio varchar(5),
    rest_sem_comissao_fim varchar(5),
    perguntarparaatualizar boolean DEFAULT false,
    pdv_tempoexibicaoalerta_autoatendimento integer DEFAULT 0,
    CONSTRAINT pkconfiguracao2 PRIMARY KEY (codconfiguracao)
);

-- @depois-dos-dados
-- Keys between tables and the indexes: built after the bulk load, which is much faster than checking
-- and indexing row by row.

ALTER TABLE emitente ADD CONSTRAINT fkemitentecidade FOREIGN KEY (codcidade) REFERENCES cidade (codcidade);
ALTER TABLE fornecedor ADD CONSTRAINT fkfornecedorcidade FOREIGN KEY (codcidade) REFERENCES cidade (codcidade);
ALTER TABLE produto ADD CONSTRAINT fkprodutofornecedor FOREIGN KEY (codfornecedor) REFERENCES fornecedor (codfornecedor);
ALTER TABLE produto ADD CONSTRAINT fkprodutogrupo FOREIGN KEY (codgrupo) REFERENCES grupo (codgrupo);
ALTER TABLE produto ADD CONSTRAINT fkprodutomarca FOREIGN KEY (codmarca) REFERENCES marca (codmarca);
ALTER TABLE produto ADD CONSTRAINT fkprodutocolecao FOREIGN KEY (codcolecao) REFERENCES colecao (codcolecao);
ALTER TABLE produto ADD CONSTRAINT fkprodutoinformacoesnutricionais FOREIGN KEY (codinformacoesnutricionais) REFERENCES informacoesnutricionais (codinformacoesnutricionais);
ALTER TABLE codigobarra ADD CONSTRAINT fkcodigobarraproduto FOREIGN KEY (codproduto) REFERENCES produto (codproduto);
ALTER TABLE grade ADD CONSTRAINT fkgradeproduto FOREIGN KEY (codproduto) REFERENCES produto (codproduto);
ALTER TABLE grade ADD CONSTRAINT fkgradetamanho FOREIGN KEY (codtamanho) REFERENCES tamanhos (codtamanho);
ALTER TABLE informacoesadicionaisproduto ADD CONSTRAINT fkinformacoesadicionaisprodutoproduto FOREIGN KEY (codproduto) REFERENCES produto (codproduto);
ALTER TABLE produtoorigemfinal ADD CONSTRAINT fkprodutoorigemfinalorigem FOREIGN KEY (codprodutoorigem) REFERENCES produto (codproduto);
ALTER TABLE produtoorigemfinal ADD CONSTRAINT fkprodutoorigemfinalfinal FOREIGN KEY (codprodutofinal) REFERENCES produto (codproduto);
ALTER TABLE loteproduto ADD CONSTRAINT fkloteprodutoproduto FOREIGN KEY (codproduto) REFERENCES produto (codproduto);
ALTER TABLE precoporquantidadeproduto ADD CONSTRAINT fkprecoporquantidadeprodutoproduto FOREIGN KEY (codproduto) REFERENCES produto (codproduto);
ALTER TABLE codigoexterno ADD CONSTRAINT fkcodigoexternoproduto FOREIGN KEY (codproduto) REFERENCES produto (codproduto);
ALTER TABLE codigoexterno ADD CONSTRAINT fkcodigoexternofornecedor FOREIGN KEY (codfornecedor) REFERENCES fornecedor (codfornecedor);
ALTER TABLE promocaoproduto ADD CONSTRAINT fkpromocaoprodutopromocao FOREIGN KEY (codpromocao) REFERENCES promocao (codpromocao);
ALTER TABLE promocaoproduto ADD CONSTRAINT fkpromocaoprodutoproduto FOREIGN KEY (codproduto) REFERENCES produto (codproduto);
ALTER TABLE alteracaodepreco ADD CONSTRAINT fkalteracaodeprecoproduto FOREIGN KEY (codproduto) REFERENCES produto (codproduto);
ALTER TABLE cliente ADD CONSTRAINT fkclientecidade FOREIGN KEY (codcidade) REFERENCES cidade (codcidade);
ALTER TABLE venda ADD CONSTRAINT fkvendacliente FOREIGN KEY (codcliente) REFERENCES cliente (codcliente);
ALTER TABLE venda ADD CONSTRAINT fkvendavendedor FOREIGN KEY (codvendedor) REFERENCES vendedor (codvendedor);
ALTER TABLE pedidovenda ADD CONSTRAINT fkpedidovendacliente FOREIGN KEY (codcliente) REFERENCES cliente (codcliente);
ALTER TABLE pedidovenda ADD CONSTRAINT fkpedidovendavendedor FOREIGN KEY (codvendedor) REFERENCES vendedor (codvendedor);
ALTER TABLE compra ADD CONSTRAINT fkcomprafornecedor FOREIGN KEY (codfornecedor) REFERENCES fornecedor (codfornecedor);
ALTER TABLE produtocompra ADD CONSTRAINT fkprodutocompracompra FOREIGN KEY (codcompra) REFERENCES compra (codcompra);
ALTER TABLE produtocompra ADD CONSTRAINT fkprodutocompraproduto FOREIGN KEY (codproduto) REFERENCES produto (codproduto);

CREATE INDEX idx_produto_descricao ON produto (descricao);
CREATE INDEX idx_produto_codfornecedor ON produto (codfornecedor);
CREATE INDEX idx_codigobarra_codigobarra ON codigobarra (codigobarra);
CREATE INDEX idx_codigobarra_codproduto ON codigobarra (codproduto);
CREATE INDEX idx_grade_codproduto ON grade (codproduto);
CREATE INDEX idx_informacoesadicionaisproduto_codproduto ON informacoesadicionaisproduto (codproduto);
CREATE INDEX idx_produtoorigemfinal_codprodutofinal ON produtoorigemfinal (codprodutofinal);
CREATE INDEX idx_loteproduto_codproduto ON loteproduto (codproduto);
CREATE INDEX idx_precoporquantidadeproduto_codproduto ON precoporquantidadeproduto (codproduto);
CREATE INDEX idx_codigoexterno_codfornecedor_fk ON codigoexterno (codfornecedor);
CREATE INDEX idx_codigoexterno_codproduto_fk ON codigoexterno (codproduto);
CREATE INDEX idx_promocaoproduto_codproduto ON promocaoproduto (codproduto);
CREATE INDEX idx_alteracaodepreco_codproduto ON alteracaodepreco (codproduto);
CREATE INDEX idx_venda_numeronf ON venda (numeronf);
CREATE INDEX idx_compra_numeronf ON compra (numeronf);
CREATE INDEX idx_produtocompra_codcompra ON produtocompra (codcompra);
CREATE INDEX idx_produtocompra_codproduto ON produtocompra (codproduto);
